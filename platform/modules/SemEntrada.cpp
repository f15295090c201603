// A library that carries a module's name but not its entry.
extern "C" __attribute__((visibility("default"))) int mrq_sem_entrada() {
    return 0;
}
