// The customer search library without its entry, for the caller's "entry missing" path.

extern "C" __attribute__((visibility("default"))) int quorpesqclientes_versao() {
    return 1;
}
