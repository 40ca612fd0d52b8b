int vp_com_placeholder;
