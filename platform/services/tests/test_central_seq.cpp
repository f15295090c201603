// The central numbering server stand-in's NF-e ledger, asked over HTTP as the module asks it: a
// number is granted to one database session at a time, a confirmed number never comes back, and a
// number granted to a session that ended without confirming it is given back (offered for reuse,
// the lowest first, or granted to the next session that asks), never while its session lives and
// never without a view of the sessions.
#include <gtest/gtest.h>
#include <httplib.h>

#include <QMap>

#include "platform/services/central/ServidorCentralSeq.h"

namespace {

using mrqservices::ServidorCentralSeq;

class CentralSeq : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(central.iniciar(), 0);
        // Connections 1 to 4 are alive, each its own session.
        for (const char* c : {"1", "2", "3", "4"}) sessoes[c] = QStringLiteral("%1:100").arg(c);
        central.vigiarSessoes([this](const QString& conexao) {
            return sessoes.contains(conexao) ? sessoes.value(conexao) : QStringLiteral("");
        });
    }

    // The reply to an operation of branch 7, series 1 (or `serie`), from connection `conexao`.
    std::string pedir(int operacao, int numero, const char* conexao, const char* serie = "1") {
        httplib::Client c("127.0.0.1", central.porta());
        const bool confirmacao = operacao == 13;
        httplib::Params p{{"idfgfisica", "7"},
                          {"idfglogada", "7"},
                          {"idusuariologado", "T"},
                          {"idoperacao", std::to_string(operacao)}};
        if (operacao == 18) {
            p.emplace("parametro1", serie);
            p.emplace("parametro3", conexao);
        } else {
            p.emplace("parametro1", std::to_string(numero));
            p.emplace("parametro2", serie);
            if (!confirmacao) p.emplace("parametro3", conexao);
        }
        const auto r = c.Post(confirmacao ? "/seq/set_ids.php" : "/seq/get_ids.php", p);
        return r ? r->body : std::string("<sem resposta>");
    }
    std::string oferta(const char* conexao, const char* serie = "1") { return pedir(18, 0, conexao, serie); }
    std::string reserva(int numero, const char* conexao, const char* serie = "1") {
        return pedir(19, numero, conexao, serie);
    }

    ServidorCentralSeq central;
    QMap<QString, QString> sessoes;
};

TEST_F(CentralSeq, NumeroDeSessaoViva) {
    EXPECT_EQ(reserva(5, "1"), "NFE_OK");
    EXPECT_EQ(reserva(5, "1"), "NFE_OK") << "its own again";
    EXPECT_EQ(reserva(5, "2"), "NFE_LOCK");
    EXPECT_EQ(pedir(16, 5, "2"), "NFE_LOCK");
    EXPECT_EQ(oferta("2"), "NFE_NO") << "never offered while its session lives";
    EXPECT_EQ(oferta("1"), "NFE_NO") << "nor to the session that holds it";
    EXPECT_EQ(reserva(5, "2", "2"), "NFE_OK") << "another series numbers apart";
}

TEST_F(CentralSeq, NumeroDeSessaoEncerradaVolta) {
    EXPECT_EQ(reserva(5, "1"), "NFE_OK");
    EXPECT_EQ(reserva(3, "1"), "NFE_OK");
    EXPECT_EQ(reserva(9, "1", "2"), "NFE_OK");
    sessoes.remove("1");
    // The lowest first, to one session at a time; the taker holds it from then on.
    EXPECT_EQ(oferta("2"), "NFE_TO_RECYCLE:3");
    EXPECT_EQ(oferta("3"), "NFE_TO_RECYCLE:5");
    EXPECT_EQ(oferta("4"), "NFE_NO");
    EXPECT_EQ(reserva(3, "4"), "NFE_LOCK");
    // A number of the ended session can also be granted to whoever asks for it.
    EXPECT_EQ(reserva(9, "4", "2"), "NFE_OK");
    EXPECT_EQ(reserva(9, "2", "2"), "NFE_LOCK");
}

// The server restarted: connection 1 now names another session, so the number granted to the one
// before is free again; an id whose session cannot be told counts as alive.
TEST_F(CentralSeq, ConexaoDeOutraSessaoDepoisDeReiniciar) {
    EXPECT_EQ(reserva(5, "1"), "NFE_OK");
    sessoes["1"] = "1:200";
    EXPECT_EQ(reserva(5, "2"), "NFE_OK");
    sessoes["2"] = QString();  // cannot be told
    EXPECT_EQ(reserva(5, "3"), "NFE_LOCK");
    EXPECT_EQ(oferta("3"), "NFE_NO");
}

TEST_F(CentralSeq, NumeroConfirmadoNuncaVolta) {
    EXPECT_EQ(reserva(5, "1"), "NFE_OK");
    EXPECT_EQ(pedir(13, 5, "1"), "NFE_OK");
    sessoes.clear();
    EXPECT_EQ(oferta("2"), "NFE_NO");
    EXPECT_EQ(reserva(5, "2"), "NFE_LOCK");
    EXPECT_EQ(reserva(5, "1"), "NFE_LOCK") << "not even to the session that used it";
    EXPECT_EQ(central.nfeUsadas(7, "1"), QList<int>{5});
    // A number confirmed without a grant (another program's) is just as used.
    EXPECT_EQ(pedir(13, 6, "1"), "NFE_OK");
    EXPECT_EQ(reserva(6, "3"), "NFE_LOCK");
}

TEST_F(CentralSeq, SemVistaDasSessoesNadaVolta) {
    central.vigiarSessoes(nullptr);
    EXPECT_EQ(reserva(5, "1"), "NFE_OK");
    EXPECT_EQ(oferta("2"), "NFE_NO");
    EXPECT_EQ(reserva(5, "2"), "NFE_LOCK");
}

// Each answer is recorded with its request; the hook of a grant (where a test stops the database)
// hears each number granted.
TEST_F(CentralSeq, RespostaRegistradaEGanchoDaConcessao) {
    QList<int> concedidos;
    central.aoConceder([&](int numero, const QString& conexao) {
        concedidos << numero;
        EXPECT_EQ(conexao, "1");
    });
    EXPECT_EQ(reserva(5, "1"), "NFE_OK");
    EXPECT_EQ(reserva(5, "2"), "NFE_LOCK");
    EXPECT_EQ(concedidos, QList<int>{5});
    const auto r = central.requisicoes();
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].resposta, "NFE_OK");
    EXPECT_EQ(r[1].resposta, "NFE_LOCK");
}

}  // namespace
