// The split library's file without its entry: the caller keeps its default status.
extern "C" __attribute__((visibility("default"))) int versao_desdobra_rom() {
    return 1;
}
