// An outside library with the expected file name but another entry: the caller must report that
// ConsisteInscricaoEstadual is missing.
extern "C" __attribute__((visibility("default"))) int VersaoDllInscE32() {
    return 1;
}
