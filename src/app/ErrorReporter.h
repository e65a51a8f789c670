#pragma once
// The one place that failures while running end up: the first error wins and turns every later frame into the
// error box; the next key press or stylus tap ends the program.

#include <atomic>
#include <cstddef>

#include "platform/Types.h"

class CGapiSurface;

class ErrorReporter {
  public:
    static constexpr std::size_t kLineLength = 128;  // characters per line, the terminator included

    // The second line of every report of an unknown failure: "Please contact" and the support address.
    static constexpr const wchar_t* kSupportLine = L"Please contact support@kavrok.org";

    ErrorReporter();
    virtual ~ErrorReporter();

    ErrorReporter(const ErrorReporter&) = delete;
    ErrorReporter& operator=(const ErrorReporter&) = delete;

    // Keeps both lines unless an error is already held. Lines longer than 127 characters are cut.
    void SetError(const wchar_t* firstLine, const wchar_t* secondLine);

    // A picture load or surface creation ended with code; name is the file path or a label like "<blend>".
    void ReportLoad(HRESULT code, const wchar_t* name);
    // A picture was released with code; name is the owner's label such as "Sprite".
    void ReportRelease(HRESULT code, const wchar_t* name);

    bool HasError() const { return hasError.load(std::memory_order_acquire); }
    const wchar_t* FirstLine() const { return firstLine; }
    const wchar_t* SecondLine() const { return secondLine; }

    // Blue box with the two lines over the whole target; draws nothing while there is no error.
    void DrawErrorBox(CGapiSurface& target) const;

  private:
    void Report(HRESULT code, const wchar_t* name, bool release);

    // claimed picks the one writer; hasError is published only after both lines are in place.
    std::atomic<bool> claimed{false};
    std::atomic<bool> hasError{false};
    wchar_t firstLine[kLineLength];
    wchar_t secondLine[kLineLength];
};

// The program's error reporter, one for the whole run.
extern ErrorReporter errorReporter;
