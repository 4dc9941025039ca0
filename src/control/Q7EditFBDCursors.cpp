// The control's named cursor resources on Linux: the platform layer's LoadCursorA looks a module's
// cursor names up in this table (Windows builds them from Q7EditFBD.rc). A data table, so the
// control still exports no function but its two entry points.
#ifndef _WIN32

extern "C" __attribute__((visibility("default"))) const char* const Q7PlatCursorResources[] = {
    "IDC_LINKPOSSIBLE", "IDC_ARROW", "IDC_MIDDLE", "IDC_ARCNO", "IDC_SELECT", "IDC_FB",   "IDC_VAR",
    "IDC_COMMENT",      "IDC_ARC",   "IDC_CORNER", "IDC_BREAK", "IDC_LABEL",  "IDC_JUMP", "IDC_LRAIL",
    "IDC_CONTACT",      "IDC_OR",    "IDC_COIL",   "IDC_RRAIL", "IDC_PASTE",  nullptr};

#endif
