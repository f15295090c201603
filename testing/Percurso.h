#pragma once
// A long fault-injection walk (each statement of a run failed in turn) can be split over several
// ctest tests of its file, so that they run side by side: the file's test program is started once
// per part (--part=k/n, from the registration in cmake) and each process fails the statements
// whose number is k modulo n, so that every statement is still failed once, by one of the parts.
// The cases that walk say so at start-up (DeclararPercursos); the file's other cases are shared
// out whole among the parts, in their order.

#include <initializer_list>
#include <set>
#include <string>

namespace mrqtest {

// The statements of a walk that this process fails.
struct ParteDoPercurso {
    int indice = 0;  // 0 .. total - 1
    int total = 1;

    bool inclui(int comando) const { return comando % total == indice; }
    // The first statement number (from 1) of this part.
    int primeiro() const { return indice == 0 ? total : indice; }
};

// Names ("Suite.Caso") of cases whose walks take only their part; for a namespace-scope constant
// of the test file. Answers true.
bool DeclararPercursos(std::initializer_list<const char*> casos);

// The part of the running case: this process's share when the case was declared and the process
// runs one part of its file, otherwise the whole walk.
ParteDoPercurso ParteAtual();

// For the test program's entry: the part this process runs, and whether a case is declared.
void DefinirParte(ParteDoPercurso parte);
ParteDoPercurso ParteDoProcesso();
bool EhPercurso(const std::string& caso);
std::set<std::string> PercursosDeclarados();

}  // namespace mrqtest
