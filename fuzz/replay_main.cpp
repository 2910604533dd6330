// A main for a fuzz target built without libFuzzer: runs the target's
// start-up (which may seed an empty corpus folder named first), then feeds
// it every file of the folders and every file named on the command line,
// in name order.  A path that does not exist is skipped with a note.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int *argc, char ***argv);

namespace {

bool read_all(const std::string &path, std::vector<uint8_t> &out) {
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return false;
    out.clear();
    uint8_t buf[65536];
    for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) out.insert(out.end(), buf, buf + n);
    fclose(f);
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    int replayed = 0;
    std::vector<uint8_t> data;
    for (int i = 1; i < argc; i++) {
        struct stat st;
        if (stat(argv[i], &st) != 0) {
            printf("skipped %s (not there)\n", argv[i]);
            continue;
        }
        std::vector<std::string> files;
        if (S_ISDIR(st.st_mode)) {
            if (DIR *d = opendir(argv[i])) {
                while (dirent *e = readdir(d)) {
                    std::string p = std::string(argv[i]) + "/" + e->d_name;
                    struct stat fs;
                    if (e->d_name[0] != '.' && stat(p.c_str(), &fs) == 0 && S_ISREG(fs.st_mode)) files.push_back(p);
                }
                closedir(d);
            }
            std::sort(files.begin(), files.end());
        } else {
            files.push_back(argv[i]);
        }
        for (const std::string &f : files) {
            if (!read_all(f, data)) {
                fprintf(stderr, "cannot read %s\n", f.c_str());
                return 1;
            }
            fprintf(stderr, "replay %s\n", f.c_str());
            LLVMFuzzerTestOneInput(data.data(), data.size());
            replayed++;
        }
    }
    printf("replayed %d inputs\n", replayed);
    return 0;
}
