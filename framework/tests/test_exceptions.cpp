#include <gtest/gtest.h>

#include "framework/GenericException.h"

namespace {

// A class derived from EGenericException is not passed through untouched.
class EDerivada : public EGenericException {
public:
    using EGenericException::EGenericException;
};

template <typename F>
void wrap(const char* classe, const char* metodo, F&& corpo) {
    try {
        corpo();
    } catch (const Exception& e) {
        Raise_ErroGenerico(classe, metodo, e);
    }
}

template <typename F>
std::pair<QString, QString> capture(F&& f) {
    try {
        f();
    } catch (const Exception& e) {
        return {e.ClassName(), e.Message()};
    }
    return {"<nothing raised>", ""};
}

TEST(RaiseErroGenerico, PlainFailureGathersPrefixesOuterFirst) {
    const auto [cls, msg] =
        capture([] { wrap("TD", "N", [] { wrap("TC", "M", [] { throw Exception("falhou"); }); }); });
    EXPECT_EQ(cls, "Exception");
    EXPECT_EQ(msg, "<TD.N> <TC.M> falhou");
}

TEST(RaiseErroGenerico, GenericExceptionArrivesUntouchedThreeLevelsUp) {
    try {
        wrap("TA", "A", [] {
            wrap("TB", "B",
                 [] { wrap("TC", "C", [] { throw EGenericException("saldo insuficiente", 42); }); });
        });
        FAIL() << "nothing raised";
    } catch (const EGenericException& e) {
        EXPECT_EQ(e.ClassName(), "EGenericException");
        EXPECT_EQ(e.Message(), "saldo insuficiente");
        EXPECT_EQ(e.Dados().toInt(), 42);
    }
}

TEST(RaiseErroGenerico, DerivedGenericExceptionIsWrapped) {
    const auto [cls, msg] = capture([] { wrap("TC", "M", [] { throw EDerivada("x", 1); }); });
    EXPECT_EQ(cls, "Exception");
    EXPECT_EQ(msg, "<TC.M> x");
}

TEST(RaiseErroGenerico, HttpErrorAppendsReplyBody) {
    const auto [cls, msg] = capture([] {
        wrap("TSeq", "Get_ID",
             [] { throw EIdHTTPProtocolException("HTTP/1.1 500 Internal Server Error", 500, "NFE_LOCK"); });
    });
    EXPECT_EQ(cls, "Exception");
    EXPECT_EQ(msg, "<TSeq.Get_ID> HTTP/1.1 500 Internal Server Error - NFE_LOCK");
}

TEST(RaiseErroGenerico, DatabaseFailureBecomesPlainExceptionWithPrefix) {
    const auto [cls, msg] =
        capture([] { wrap("TDAO", "Gravar", [] { throw EZSQLException("Duplicate entry", 1062); }); });
    EXPECT_EQ(cls, "Exception");
    EXPECT_EQ(msg, "<TDAO.Gravar> Duplicate entry");
}

TEST(RaiseErroGenerico, StandardExceptionIsWrappedToo) {
    const auto [cls, msg] = capture([] {
        try {
            throw std::runtime_error("sem memória");
        } catch (const std::exception& e) {
            Raise_ErroGenerico("TX", "Y", e);
        }
    });
    EXPECT_EQ(cls, "Exception");
    EXPECT_EQ(msg, "<TX.Y> sem memória");
}

TEST(EGenericException, SetDadosReplacesPayloadAndClassNames) {
    EGenericException e("m", 1);
    e.Set_Dados(QVariant(QStringLiteral("outro")));
    EXPECT_EQ(e.Dados().toString(), "outro");
    EXPECT_EQ(EMyErro_DataBase("x").ClassName(), "EMyErro_DataBase");
}

}  // namespace
