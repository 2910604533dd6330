// Appends its argument count and arguments to $KVZ_EXEC_OUT as
// "2[a][b]", then raises $KVZ_EXEC_SIGNAL or exits with $KVZ_EXEC_CODE.
#include <csignal>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    if (const char *out = getenv("KVZ_EXEC_OUT")) {
        if (FILE *f = fopen(out, "a")) {
            fprintf(f, "%d", argc - 1);
            for (int k = 1; k < argc; k++) fprintf(f, "[%s]", argv[k]);
            fclose(f);
        }
    }
    if (const char *sig = getenv("KVZ_EXEC_SIGNAL")) raise(atoi(sig));
    const char *code = getenv("KVZ_EXEC_CODE");
    return code ? atoi(code) : 0;
}
