// AddressSanitizer's defaults for every fuzz target (ASAN_OPTIONS still
// overrides them). A freed block waits in quarantine for 16 MB of frees
// rather than 256 MB: one input frees far less, so a use after free within
// an input is still caught, while fresh pages for every allocation had made
// the targets half as fast and 400 MB large.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }
