/*
 * These tests check how Protege_Generico, Raise_ErroGenerico, Protege_ComPrefixo and Protege_Em
 * turn an escaping exception into the one the caller sees. Each failure is thrown inside a lambda,
 * and captureExcecao catches it as Exception and reports its class name and message. The
 * expectations show most failures ending as a plain Exception whose message gains a
 * "<Class.Method> " prefix at each protected level, outermost first. An EGenericException of
 * exactly that class passes through unchanged. Protege_Em is also checked to build its place text
 * only when something escapes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "framework/GenericException.h"

namespace {

// A class derived from EGenericException is not passed through untouched.
class EDerivada : public EGenericException {
public:
    using EGenericException::EGenericException;
};

// Returns the class name and message of the Exception that f raises, or a marker pair when f
// returns normally, so a test can compare both through one structured binding; an exception not
// derived from Exception propagates and fails the test.
template <typename F>
std::pair<QString, QString> captureExcecao(F&& f) {
    try {
        f();
    } catch (const Exception& e) {
        return {e.ClassName(), e.Message()};
    }
    return {"<nothing raised>", ""};
}

// The inner level adds "<TC.M> " first, then the outer level puts "<TD.N> " in front of that,
// giving "<TD.N> <TC.M> falhou".
TEST(RaiseErroGenerico, PlainFailureGathersPrefixesOuterFirst) {
    const auto [cls, msg] = captureExcecao([] {
        Protege_Generico("TD", "N", [] { Protege_Generico("TC", "M", [] { throw Exception("falhou"); }); });
    });
    EXPECT_EQ(cls, "Exception");
    EXPECT_EQ(msg, "<TD.N> <TC.M> falhou");
}

// The exception is caught by its own type, so the class, the message without any prefix and the
// payload 42 must all survive three protected levels.
TEST(RaiseErroGenerico, GenericExceptionArrivesUntouchedThreeLevelsUp) {
    try {
        Protege_Generico("TA", "A", [] {
            Protege_Generico("TB", "B", [] {
                Protege_Generico("TC", "C", [] { throw EGenericException("saldo insuficiente", 42); });
            });
        });
        FAIL() << "nothing raised";
    } catch (const EGenericException& e) {
        EXPECT_EQ(e.ClassName(), "EGenericException");
        EXPECT_EQ(e.Message(), "saldo insuficiente");
        EXPECT_EQ(e.Dados().toInt(), 42);
    }
}

// EDerivada has the same constructors as EGenericException but a different dynamic type. The
// pass-through applies only to EGenericException itself, so this one is wrapped like any other
// failure.
TEST(RaiseErroGenerico, DerivedGenericExceptionIsWrapped) {
    const auto [cls, msg] =
        captureExcecao([] { Protege_Generico("TC", "M", [] { throw EDerivada("x", 1); }); });
    EXPECT_EQ(cls, "Exception");
    EXPECT_EQ(msg, "<TC.M> x");
}

// For an HTTP protocol failure, the reply body "NFE_LOCK" is appended after " - " to the status
// text. The numeric code 500 does not appear on its own.
TEST(RaiseErroGenerico, HttpErrorAppendsReplyBody) {
    const auto [cls, msg] = captureExcecao([] {
        Protege_Generico("TSeq", "Get_ID", [] {
            throw EIdHTTPProtocolException("HTTP/1.1 500 Internal Server Error", 500, "NFE_LOCK");
        });
    });
    EXPECT_EQ(cls, "Exception");
    EXPECT_EQ(msg, "<TSeq.Get_ID> HTTP/1.1 500 Internal Server Error - NFE_LOCK");
}

// Under Protege_Generico the database failure loses its own class and becomes a plain Exception,
// unlike the EMyErro_DataBase that FormaErro::Metodo keeps below.
TEST(RaiseErroGenerico, DatabaseFailureBecomesPlainExceptionWithPrefix) {
    const auto [cls, msg] = captureExcecao(
        [] { Protege_Generico("TDAO", "Gravar", [] { throw EZSQLException("Duplicate entry", 1062); }); });
    EXPECT_EQ(cls, "Exception");
    EXPECT_EQ(msg, "<TDAO.Gravar> Duplicate entry");
}

// Raise_ErroGenerico is called from within the catch block with the caught std::exception, and the
// exception's what() text becomes the message after the prefix.
TEST(RaiseErroGenerico, StandardExceptionIsWrappedToo) {
    const auto [cls, msg] = captureExcecao([] {
        try {
            throw std::runtime_error("sem memória");
        } catch (const std::exception& e) {
            Raise_ErroGenerico("TX", "Y", e);
        }
    });
    EXPECT_EQ(cls, "Exception");
    EXPECT_EQ(msg, "<TX.Y> sem memória");
}

// Protege_ComPrefixo puts its text verbatim in front of the message, with no brackets or
// separator. It turns all four failure kinds, EGenericException included, into a plain Exception.
// When nothing fails, it hands back the lambda's return value, 42 here.
TEST(ProtegeComPrefixo, AnyFailureBecomesPlainExceptionAfterThePrefix) {
    const struct {
        const char* nome;
        std::function<void()> falha;
    } casos[] = {
        {"own", [] { throw Exception("falhou"); }},
        {"database", [] { throw EZSQLException("falhou", 1062); }},
        {"generic", [] { throw EGenericException("falhou", 7); }},
        {"standard", [] { throw std::runtime_error("falhou"); }},
    };
    for (const auto& c : casos) {
        const auto [cls, msg] = captureExcecao([&] { Protege_ComPrefixo("Erro em X.Y: ", c.falha); });
        EXPECT_EQ(cls, "Exception") << c.nome;
        EXPECT_EQ(msg, "Erro em X.Y: falhou") << c.nome;
    }
    EXPECT_EQ(Protege_ComPrefixo("p", [] { return 42; }), 42);
}

// Each FormaErro writes the place differently: Metodo gives "<TX.Y> ", ErroEm gives "Erro em TX.Y:
// ", and Prefixo puts the place directly before the message. Only Metodo keeps a database class,
// turning EZSQLException into EMyErro_DataBase, and only Generico lets EGenericException through
// untouched. Every other combination becomes a plain Exception.
TEST(Reergue, EachFormWritesThePlaceItsOwnWayAndKeepsOnlyItsOwnClasses) {
    const struct {
        FormaErro forma;
        std::function<void()> falha;
        const char* classe;
        const char* mensagem;
    } casos[] = {
        {FormaErro::Metodo, [] { throw EZSQLException("falhou", 1062); }, "EMyErro_DataBase",
         "<TX.Y> falhou"},
        {FormaErro::Metodo, [] { throw EMyErro_DataBase("falhou"); }, "EMyErro_DataBase", "<TX.Y> falhou"},
        {FormaErro::Metodo, [] { throw EGenericException("falhou", 1); }, "Exception", "<TX.Y> falhou"},
        {FormaErro::Metodo, [] { throw EIdHTTPProtocolException("falhou", 500, "corpo"); }, "Exception",
         "<TX.Y> falhou"},
        {FormaErro::Generico, [] { throw EMyErro_DataBase("falhou"); }, "Exception", "<TX.Y> falhou"},
        {FormaErro::Generico, [] { throw EGenericException("falhou", 1); }, "EGenericException", "falhou"},
        {FormaErro::ErroEm, [] { throw EZSQLException("falhou", 1062); }, "Exception",
         "Erro em TX.Y: falhou"},
        {FormaErro::ErroEm, [] { throw std::runtime_error("falhou"); }, "Exception", "Erro em TX.Y: falhou"},
        {FormaErro::Prefixo, [] { throw EGenericException("falhou", 1); }, "Exception", "TX.Yfalhou"},
    };
    for (const auto& c : casos) {
        const auto [cls, msg] = captureExcecao([&] { Protege_Em(c.forma, QStringLiteral("TX.Y"), c.falha); });
        EXPECT_EQ(cls, c.classe) << c.mensagem;
        EXPECT_EQ(msg, c.mensagem) << c.classe;
    }
    // The place is made only when something escapes.
    int feitos = 0;
    // The place is passed as a callable that counts its calls, so the test can see whether
    // Protege_Em built it.
    const auto lugar = [&] {
        ++feitos;
        return QStringLiteral("TX.Y");
    };
    // A body that returns normally gives back its value, 7, and leaves the place callable unused;
    // one escaping failure calls it exactly once.
    EXPECT_EQ(Protege_Em(FormaErro::Metodo, lugar, [] { return 7; }), 7);
    EXPECT_EQ(feitos, 0);
    captureExcecao([&] { Protege_Em(FormaErro::Metodo, lugar, [] { throw Exception("x"); }); });
    EXPECT_EQ(feitos, 1);
}

// Set_Dados replaces the int payload with a string. The second check shows that ClassName reports
// the database class by its own name.
TEST(EGenericException, SetDadosReplacesPayloadAndClassNames) {
    EGenericException e("m", 1);
    e.Set_Dados(QVariant(QStringLiteral("outro")));
    EXPECT_EQ(e.Dados().toString(), "outro");
    EXPECT_EQ(EMyErro_DataBase("x").ClassName(), "EMyErro_DataBase");
}

}  // namespace
