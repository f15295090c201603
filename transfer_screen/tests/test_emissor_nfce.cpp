// The NFC-e stage of the posting run against the engine and the SEFAZ stand-in: the payment rows
// and the record stored inside the transaction, the answer stored after the commit with the
// outcome the user reads.

#include <gtest/gtest.h>

#include <QFile>

#include "consumer_fiscal/tests/NFCeEnvioTeste.h"
#include "consumer_fiscal/uClass_NFCe.h"
#include "documents/NotaLancada.h"
#include "fiscal/SegredosFiscais.h"
#include "fiscal/UtilNFe.h"
#include "fiscal/tests/ProgramaNFeTeste.h"
#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "framework/TransacaoHost.h"
#include "masterdata/RegistrosNota.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"
#include "transfer_screen/CancelamentoNFCeHomologacao.h"
#include "transfer_screen/EmissorNFCe.h"

namespace {

constexpr int kTimeoutMs = 2000;

class EmissorNFCe : public ::testing::Test {
protected:
    static void SetUpTestSuite() { nfceteste::PrepararPrograma(); }
    static void TearDownTestSuite() { programanfe::Encerrar(); }

    void SetUp() override {
        mrqtest::clearTables({"scfemp", "parnfce", "parcmp", "estlct1v", "estlct5v", "nfcelct", "nfcelct1",
                              "nfcelct3", "nfcelogenvio"});
        programanfe::Atual().sefaz->cenario(mrqservices::CenarioSefaz{});
        mrqtest::execSql(
            "insert into scfemp (scf_fg, scf_razao, scf_estado, scf_cliente) values "
            "(1, 'FARMACIA TESTE', 'SP', 4321)");
        mrqtest::execSql(QStringLiteral("insert into parnfce (nfce_fg, nfce_ambiente, nfce_versao) values "
                                        "(1, '%1', 2)")
                             .arg(CriptografarAmbienteNFCe(1, "4321")));
        mrqtest::execSql(
            "insert into parcmp (cmp_fg, cmp_mod_pgto, cmp_descricao) values (1, 7, 'Dinheiro em especie'), "
            "(1, 0, 'CHEQUE A VISTA'), (1, 9, 'Cheque pre')");
    }

    // The issuer of branch 1, its driver configured with the test A1; the document run takes the
    // stored XML of the note.
    std::unique_ptr<TEmissorNFCe> Emissor(std::array<Currency, 4> pagamentos) {
        TContextoNFCe ctx;
        ctx.Filial = 1;
        ctx.Usuario = "TESTE";
        ctx.Disponibilidade = "1";
        ctx.Pagamentos = pagamentos;
        ctx.NomeCliente = "CONSUMIDOR";
        auto e = std::make_unique<TEmissorNFCe>(ctx);
        e->CriarDriver = [](int) { return nfceteste::DriverConfigurado(kTimeoutMs); };
        e->GerarNota = [](TClass_NFCe& d, const TReg_ChaveVenda& chave, const TOpcoesGerarNota&,
                          TReg_RetornoXML& xml,
                          QString& st) { nfceteste::Documento(d, chave.Nota, xml, st); };
        return e;
    }

    static TReg_CapaVenda Capa(int numero) {
        TReg_CapaVenda c;
        c.FG = 1;
        c.Operacao = TOperacaoVenda::HomologacaoNFCe;
        c.Nota = numero;
        c.Serie = "1";
        c.Empresa = "0";
        c.Cliente = "0";
        c.DataEmissao = QDateTime::currentDateTime();
        c.ValorNota = Currency::fromInteger(10);
        c.Hora = "10:15:00";
        mrqtest::execSql(QStringLiteral("insert into estlct1v (lct_fg, lct_tipo, lct_nota, lct_serie, "
                                        "lct_vlr_nota) values (1, 16, %1, '1', 10)")
                             .arg(numero));
        return c;
    }
};

}  // namespace

TEST_F(EmissorNFCe, OutputDeviceFollowsTheAvailabilityAnswer) {
    const std::pair<const char*, int> casos[] = {{"", 2}, {"1", 2}, {"x", 2}, {"2", 3}, {" 5 ", 3}};
    for (const auto& [resposta, dispositivo] : casos)
        EXPECT_EQ(TEmissorNFCe::Dispositivo_Saida(resposta), dispositivo) << resposta;
}

// With the automatic transfer entry on, every outcome that leaves the note unauthorised for want of
// a retransmission (no answer, denied, rejected) tells the user the destination's entry waits.
TEST(EmissorNFCeDesfecho, TransferNoticeFollowsNoAnswerDeniedAndRejected) {
    const QString aviso = QStringLiteral("A nota fiscal de transferência não foi autorizada");
    const std::pair<int, bool> casos[] = {{0, false}, {1, true},  {2, false}, {3, true},
                                          {4, true},  {5, false}, {6, false}};
    for (const auto& [situacao, comAviso] : casos) {
        SCOPED_TRACE(situacao);
        const QString texto = TEmissorNFCe::Texto_Desfecho(situacao, 301, QStringLiteral("Motivo"), true);
        EXPECT_FALSE(texto.isEmpty());
        EXPECT_EQ(texto.count(aviso), comAviso ? 1 : 0);
        EXPECT_FALSE(
            TEmissorNFCe::Texto_Desfecho(situacao, 301, QStringLiteral("Motivo"), false).contains(aviso));
    }
}

// Stored before the commit: the payment rows of the split under the branch's modalities (a kind
// whose modality has code 0, or none, takes its own code) and the record with its key and XML.
// After the commit the answer is stored with the outcome's situation, text and icon.
TEST_F(EmissorNFCe, StoresTheNoteThenTheAnswerOfEachOutcome) {
    struct Caso {
        const char* nome;
        mrqservices::CenarioSefaz cenario;
        int situacao;
        const char* texto;
        int icone;
    } casos[] = {
        {"autorizada", {100}, 2, "seu uso foi Autorizado", 1},
        {"rejeitada",
         {778, "Rejeição: NCM inexistente"},
         4,
         "REJEITOU a emissão desta NF-e pelo seguinte "
         "motivo:\r   - 778 - Rejeição: NCM inexistente",
         2},
        {"sem resposta", {100, "", kTimeoutMs + 1500}, 1, "não houve resposta em tempo hábil", 2},
        {"denegada",
         {301, "Uso Denegado: Irregularidade fiscal do emitente"},
         3,
         "DENEGOU a emissão desta NF-e pelo seguinte motivo:\r   - 301 - Uso Denegado",
         2},
        // Numbers SEFAZ settled otherwise still tell the user the note is not authorised, and why.
        {"desconhecida",
         {217, "NF-e não consta na base de dados da SEFAZ"},
         0,
         "NÃO AUTORIZOU a emissão desta NFC-e e retornou:\r   - 217 - NF-e não consta",
         2},
        {"cancelada",
         {101, "Cancelamento de NF-e homologado"},
         5,
         "NÃO AUTORIZOU a emissão desta NFC-e e retornou:\r   - 101 - Cancelamento de NF-e",
         2},
        {"inutilizada",
         {206, "NF-e já está inutilizada na Base de dados da SEFAZ"},
         6,
         "NÃO AUTORIZOU a emissão desta NFC-e e retornou:\r   - 206 - NF-e já está inutilizada",
         2},
    };
    int numero = 100;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ++numero;
        programanfe::Atual().sefaz->cenario(c.cenario);
        auto emissor = Emissor({Currency::fromInteger(6), Currency(), Currency::fromInteger(4), Currency()});
        const TReg_CapaVenda capa = Capa(numero);
        TNotaLancada nota;
        nota.Familia = 1;
        nota.CapaVenda = &capa;
        {
            TransacaoHost transacao;
            ASSERT_EQ(emissor->Emitir(nota), "");
            transacao.Commit();
        }
        EXPECT_EQ(
            mrqtest::queryColumn(QStringLiteral("select concat(lct_tipo, '|', lct_condicao_pgto, '|', "
                                                "lct_tipo_condicao, '|', lct_nome_condicao, '|', lct_valor) "
                                                "from estlct5v where lct_nota = %1 order by lct_id")
                                     .arg(numero)),
            (QStringList{"16|7|0|DINHEIRO|6.00", "16|3|2|CHEQUE|4.00"}));
        const QString chave = nfceteste::Chave(numero);
        EXPECT_EQ(mrqtest::queryRows(QStringLiteral("select lct_situacao, lct_chave_nfe, lct_usuario from "
                                                    "nfcelct where lct_nota = %1")
                                         .arg(numero)),
                  (QList<QStringList>{{"0", chave, "TESTE"}}));

        {
            TransacaoHost transacao;
            ASSERT_EQ(emissor->Transmitir(nota), "");
            transacao.Commit();
        }
        const TDesfechoNFCe& d = emissor->Desfecho();
        EXPECT_EQ(d.Situacao, c.situacao);
        EXPECT_TRUE(d.Texto.contains(c.texto)) << d.Texto.toStdString();
        EXPECT_EQ(d.Icone, c.icone);
        const auto gravada = mrqtest::queryRows(
            QStringLiteral("select lct_situacao, lct_protocolo_transmissao from nfcelct where lct_nota = %1")
                .arg(numero));
        ASSERT_EQ(gravada.size(), 1);
        EXPECT_EQ(gravada[0][0].toInt(), c.situacao);
        EXPECT_EQ(gravada[0][1], d.Protocolo);
        // SEFAZ registers a denial under a protocol of its own, as it does an authorisation.
        EXPECT_EQ(d.Protocolo.isEmpty(), c.situacao != 2 && c.situacao != 3);
        // The authorised note keeps the XML with its protocol.
        EXPECT_EQ(emissor->Registro().lct_xml.contains("<protNFe"), c.situacao == 2);
    }
}

// F6 of the NFC-e homologation cancels the newest test NFC-e of the branch; a second time SEFAZ
// refuses it, and a branch without one is told to issue one first.
TEST_F(EmissorNFCe, CancellingTheLastTestNote) {
    ParametrosHost::Definir(ParametroHost::CNPJFilial, "11.222.333/0001-81");
    auto emissor = Emissor({Currency::fromInteger(10), Currency(), Currency(), Currency()});
    const auto proprio = emissor->CriarDriver(1);
    TClass_NFCe& driver = *proprio;
    EXPECT_EQ(Cancela_UltimaNota(driver, 1).Texto,
              "Erro ao obter dados da ultima NFC-e emitida. Gere nova nota para realizar o cancelamento");
    for (int numero : {121, 122}) {
        const TReg_CapaVenda capa = Capa(numero);
        TNotaLancada nota;
        nota.Familia = 1;
        nota.CapaVenda = &capa;
        ASSERT_EQ(emissor->Emitir(nota), "");
        ASSERT_EQ(emissor->Transmitir(nota), "");
        ASSERT_EQ(emissor->Desfecho().Situacao, 2);
    }
    int esperas = 0;
    const TResultadoCancelamentoNFCe r = Cancela_UltimaNota(driver, 1, [&](bool) { ++esperas; });
    EXPECT_TRUE(r.Cancelada);
    EXPECT_EQ(r.Texto, "Nota cancelada.\rFilial: 1 Nota: 122 Serie: 1");
    EXPECT_EQ(esperas, 2);
    EXPECT_EQ(
        mrqtest::queryColumn("select concat(lct_nota, '|', lct_situacao) from nfcelct order by lct_nota"),
        (QStringList{"121|2", "122|5"}));
    const TResultadoCancelamentoNFCe outra = Cancela_UltimaNota(driver, 1);
    EXPECT_FALSE(outra.Cancelada);
    EXPECT_TRUE(
        outra.Texto.startsWith("Houve erro solicitar cancelamento da NFC-e à SEFAZ. Retorno recebido:"
                               "\r\r573 - Rejeição: Duplicidade de Evento"))
        << outra.Texto.toStdString();
}

// Once the note is stored its number's reservation is ended with the note's branch, series and
// number; a failure is a warning and the run goes on.
TEST_F(EmissorNFCe, NumberReservationEndsWithTheNote) {
    using namespace PoliticaCaixas;
    const std::pair<const char*, const char*> casos[] = {
        {"", nullptr},
        {"Erro ao gravar a sequência",
         "Ocorreu um erro ao tentar confirmar o número da nota via PHP - Erro ao gravar a sequência. "
         "Continuarei com o lançamento."}};
    int numero = 130;
    for (const auto& [falha, aviso] : casos) {
        SCOPED_TRACE(falha);
        LimparRoteiro();
        LimparTranscricao();
        auto emissor = Emissor({Currency::fromInteger(10), Currency(), Currency(), Currency()});
        QStringList pedidos;
        emissor->ConsolidarNumero = [&, f = QString(falha)](int filial, const QString& serie, int nota) {
            pedidos << QStringLiteral("%1|%2|%3").arg(filial).arg(serie).arg(nota);
            return f;
        };
        emissor->Consolidar_Numero();
        EXPECT_TRUE(pedidos.isEmpty()) << "nothing issued, nothing to end";
        const TReg_CapaVenda capa = Capa(++numero);
        TNotaLancada nota;
        nota.Familia = 1;
        nota.CapaVenda = &capa;
        ASSERT_EQ(emissor->Emitir(nota), "");
        if (aviso) Enfileirar(Resposta::Valor(QString()));
        emissor->Consolidar_Numero();
        EXPECT_EQ(pedidos, QStringList{QStringLiteral("1|1|%1").arg(numero)});
        const QList<Registro> caixas = Transcricao();
        ASSERT_EQ(caixas.size(), aviso ? 1 : 0);
        if (aviso) {
            EXPECT_EQ(caixas[0].caixa.texto, QString::fromUtf8(aviso));
            EXPECT_EQ(caixas[0].caixa.icone, 0);
        }
    }
}

// The screen's document run sends card payments as the cards they were: it never asks whether a
// card without a registered brand should go as kind 99 (only a cancellation that rebuilds a lost
// XML does).
TEST_F(EmissorNFCe, ScreensDocumentRunLeavesCardPaymentsAsCards) {
    EXPECT_FALSE(TEmissorNFCe::Opcoes_GerarNota("0", "1").CartaoComoOutros);
    EXPECT_FALSE(TEmissorNFCe::Opcoes_GerarNota("1", "1").CartaoComoOutros);
    auto emissor = Emissor({Currency::fromInteger(6), Currency(), Currency::fromInteger(4), Currency()});
    emissor->GerarNota = nullptr;  // the engine's own run of the stored sale
    mrqtest::execSql(
        "insert into estlct5v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_id, lct_tipo_condicao, "
        "lct_cod_bandeira, lct_valor) values (1, 16, 150, '1', 9, 3, 0, 4)");
    const TReg_CapaVenda capa = Capa(150);
    TNotaLancada nota;
    nota.Familia = 1;
    nota.CapaVenda = &capa;
    QStringList enviados;
    const Host_GanchoComando anterior =
        Host_SetGanchoComando([&](const Host_Comando& c) { enviados << c.texto(); });
    QString st;
    {
        TransacaoHost transacao;
        st = emissor->Emitir(nota);
    }
    Host_SetGanchoComando(anterior);
    // The run was the engine's (this branch has no CSC, so it stops there).
    EXPECT_TRUE(st.startsWith("Houve erro na geração do arquivo XML")) << st.toStdString();
    EXPECT_TRUE(enviados.filter("lct_cod_bandeira=0").isEmpty()) << enviados.join("\n").toStdString();
}
