/*
 * Resolves a device path, has the platform's decoder deliver the picture's rows to the caller, and
 * turns the decoder's result into one of the kit's codes.
 */
#include "drawkit/PictureRows.h"

#include <string_view>

#include "platform/Paths.h"

HRESULT PictureResult(platform::DecodeResult result) {
    switch (result) {
        case platform::DecodeResult::Ok:
            return S_OK;
        case platform::DecodeResult::NotFound:
            return GDERR_BITMAPNOTFOUND;
        case platform::DecodeResult::Invalid:
            return GDERR_INVALIDBITMAP;
        case platform::DecodeResult::OutOfMemory:
            return E_OUTOFMEMORY;
    }
    // Reached only by a value outside the cases above.
    return GDERR_INVALIDBITMAP;
}

HRESULT ReadPictureRows(const wchar_t* path, const platform::RowsFor565& rows,
                        const platform::DecodePart& part) {
    // Checked first because a string view cannot be built from a null pointer.
    if (!path) {
        return E_INVALIDARG;
    }
    return PictureResult(
        platform::DecodeImageFileRows565(platform::ResolveDevicePath(std::wstring_view(path)), rows, part));
}
