// The name one benefit-programme stand-in goes by (that of its library), given at compile time;
// the body, QuorPbm.cpp, is compiled once for all of them.

#ifndef QUORPBM_NOME
#error "QUORPBM_NOME is set by the build"
#endif

extern "C" __attribute__((visibility("hidden"))) const char quorpbm_nome[] = QUORPBM_NOME;
