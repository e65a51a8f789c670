// The default ErrorReporter for test programs that do not define their own. One global per file, so a test that
// makes its own instance simply keeps this file out of its link.
#include "app/ErrorReporter.h"

ErrorReporter errorReporter;
