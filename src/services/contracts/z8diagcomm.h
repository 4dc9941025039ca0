// Z8DiagComm: the optional extension library of the comment boxes. The capabilities library names
// its file (Z8CAPS_ExtDLL with 2); each comment box then asks it which picture file a comment text
// stands for. A missing library, or one without the entry, leaves every comment to its own text.
#pragma once

#include "win32.h"

#if defined(Z8DIAGCOMM_BUILD)
#if defined(_WIN32)
#define Z8DIAGCOMM_API extern "C" __declspec(dllexport)
#else
#define Z8DIAGCOMM_API extern "C" __attribute__((visibility("default")))
#endif
#else
#define Z8DIAGCOMM_API extern "C"
#endif

// The topic a comment box asks about.
#define Z8DIAGCOMM_TOPIC_FBD "FBDCommInfo"

// For topic Z8DIAGCOMM_TOPIC_FBD: copies the name of the picture file that `text` stands for into
// `answer` (`answerSize` bytes, terminator included) and answers nonzero. Zero, with `answer`
// untouched, for an unknown topic or text, or when the name does not fit.
Z8DIAGCOMM_API BOOL GetDiagCommInfo(const char* topic, const char* text, char* answer, DWORD answerSize);

typedef BOOL (*PFN_GetDiagCommInfo)(const char* topic, const char* text, char* answer, DWORD answerSize);
