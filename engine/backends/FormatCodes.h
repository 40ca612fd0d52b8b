// Format codes of the documents the engine recognises (the application's own numbering).
#pragma once

namespace engine {

enum FormatCode : int {
    FormatUnknown = 0,
    FormatDocx = 65,
    FormatDoc = 66,
    FormatOdt = 67,
    FormatRtf = 68,
    FormatTxt = 69,
    FormatHtml = 70,
    FormatMht = 71,
    FormatEpub = 72,
    FormatFb2 = 73,
    FormatMobi = 74,
    FormatPptx = 129,
    FormatPpt = 130,
    FormatOdp = 131,
    FormatXlsx = 257,
    FormatXls = 258,
    FormatPdf = 513,
    FormatDjvu = 515,
    FormatXps = 516,
    FormatJpeg = 1025,
    FormatTiff = 1026,
    FormatGif = 1028,
    FormatPng = 1029,
};

// Word-processing and presentation formats that LibreOffice lays out into PDF for us.
inline bool IsOfficeFormat(int code)
{
    switch (code) {
    case FormatDocx: case FormatDoc: case FormatOdt: case FormatRtf: case FormatTxt:
    case FormatHtml: case FormatMht: case FormatPptx: case FormatPpt: case FormatOdp:
        return true;
    default:
        return false;
    }
}

}  // namespace engine
