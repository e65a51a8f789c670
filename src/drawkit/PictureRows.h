#pragma once
// A picture file read a row at a time, for pictures too large to keep whole (a track's collision mask is
// only scanned, its visible layer packed into tiles as it comes). Device paths as CGapiSurface::CreateSurface
// takes them, and its result codes.

#include "drawkit/GapiTypes.h"
#include "platform/ImageCodec.h"

// 0xC8660060 when the file is missing, 0xC8660070 when it is no picture, 0x8007000E when there is no memory;
// a result other than Ok from rows.begin ends the read with its code.
HRESULT ReadPictureRows(const wchar_t* path, const platform::RowsFor565& rows,
                        const platform::DecodePart& part = {});

// The kit's result code for a decoder's result.
HRESULT PictureResult(platform::DecodeResult result);
