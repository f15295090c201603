/*
 * Holds, for the whole process, the set of declared walk cases and the part this process runs.
 * Both live in function-local statics, which are built on first use, so they already exist when
 * the namespace-scope constants of test files call DeclararPercursos.
 */
#include "testing/Percurso.h"

#include <gtest/gtest.h>

namespace mrqtest {
namespace {

std::set<std::string>& percursos() {
    static std::set<std::string> nomes;
    return nomes;
}

ParteDoPercurso& parteDoProcesso() {
    static ParteDoPercurso parte;
    return parte;
}

}  // namespace

bool DeclararPercursos(std::initializer_list<const char*> casos) {
    for (const char* c : casos) percursos().insert(c);
    return true;
}

void DefinirParte(ParteDoPercurso parte) {
    parteDoProcesso() = parte;
}

ParteDoPercurso ParteDoProcesso() {
    return parteDoProcesso();
}

bool EhPercurso(const std::string& caso) {
    return percursos().count(caso) > 0;
}

std::set<std::string> PercursosDeclarados() {
    return percursos();
}

ParteDoPercurso ParteAtual() {
    const auto* caso = ::testing::UnitTest::GetInstance()->current_test_info();
    // A call made outside a test, or from a case that was not declared, gets the default part {0,
    // 1}; its inclui answers true for every statement number.
    if (!caso || !EhPercurso(std::string(caso->test_suite_name()) + '.' + caso->name())) return {};
    return parteDoProcesso();
}

}  // namespace mrqtest
