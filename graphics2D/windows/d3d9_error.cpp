// The one report of a critical Direct3D 9 failure: a message naming the
// failed step and the result, a report file with the video state in the
// working directory, the host's message box, and the end of the program
// with the result as its exit code.
#include <cstdio>
#include <cstring>

#include "d3d9_api.h"
#include "module_host.h"
#include "video_backend.h"

char d3d_error_message[1024];

namespace {

struct ResultText {
    uint32_t code;
    const char *text;
};

const ResultText kResults[] = {
    {0x80004002u, "Interface not present"},       {0x80004005u, "Unspecified error"},
    {0x8007000Eu, "Out of memory"},               {0x8876017Cu, "Out of video memory"},
    {0x8876021Cu, "Direct3D 9 is still drawing"}, {0x88760868u, "Device was lost"},
    {0x88760869u, "Device not reset"},            {0x8876086Cu, "Invalid call"},
};

const char *result_text(uint32_t code) {
    for (const ResultText &r : kResults)
        if (r.code == code) return r.text;
    return nullptr;
}

void write_report() {
    FILE *f = fopen(KVZ_D3D9_ERROR_LOG, "w");
    if (!f) return;
    fprintf(f, "*** Quorl Graphic2D Error Report ***\n");
    fprintf(f, "------------------------------------\n");
    vid_write_state(f);
    fprintf(f, "\n");
    fprintf(f, "%s\n", d3d_error_message);
    fclose(f);
}

}  // namespace

void D3D9_Error(const char *step, HRESULT result) {
    d3d_error_message[0] = 0;
    const uint32_t code = (uint32_t)result;
    if (const char *text = result_text(code))
        snprintf(d3d_error_message, sizeof d3d_error_message, "GRAPHICS2D: %s: %s", step, text);
    else
        snprintf(d3d_error_message, sizeof d3d_error_message, "%s: Unknown Direct3D 9 error: 0x%x", step,
                 (unsigned)code);
    char caption[2048];
    const char *name = kvzre && kvzre->GetProgramName ? kvzre->GetProgramName() : nullptr;
    snprintf(caption, sizeof caption, "%s: Critical Error", name ? name : "");
    write_report();
    __KVZWindowManager__ *wm = vid_window_manager();
    if (wm && wm->ShowMessage) wm->ShowMessage(d3d_error_message, caption);
    if (kvzre && kvzre->ExitProgram) kvzre->ExitProgram((int)code);
}
