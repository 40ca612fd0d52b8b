// Gives the control table's in-house type names their classes. Call once before a skin is
// loaded (the skin data module does); calling it again changes nothing.
#pragma once

void RegisterYOXSkinDataTypes();

// The crash-report program's table: the same less five in-house types ("edittrackbar",
// "yoxtabcontrol", "treecombobox", "audiotransformdisplay", "juvskindata"), whose entries it
// skips when it reads a skin.
void RegisterFaultReportSkinDataTypes();
