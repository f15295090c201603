// A branch still on layout 3.10 (parnfce.nfce_versao 1): its NFC-e, built by the engine of that
// layout from a stored sale of the demo chain, goes to the SEFAZ stand-in through the services of
// layout 3.10 and is stored with SEFAZ's answer: authorised (the stored XML is the nfeProc of 3.10,
// valid against its schema) or rejected. The engine's status query and the cancellation of the
// authorised note use the services of that layout too.

#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <QDir>
#include <QFile>

#include "consumer_fiscal/tests/NFCeEnvioTeste.h"
#include "consumer_fiscal/uClass_NFCe.h"
#include "documents/NotaLancada.h"
#include "fiscal/UtilNFe.h"
#include "fiscal/tests/ProgramaNFeTeste.h"
#include "framework/TransacaoHost.h"
#include "platform/engines/nfe/Esquemas.h"
#include "testing/TestEnvironment.h"
#include "transfer_screen/EmissorNFCe.h"
#include "transfer_screen/tests/VendaNFCeTeste.h"

namespace {

constexpr int kEspera310Ms = 5000;

class EmissorNFCe310 : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        nfceteste::PrepararPrograma();
        const QString motor310 = programanfe::NoPrograma(QStringLiteral("QuorNFC001.so"));
        QFile::remove(motor310);
        ASSERT_TRUE(
            QFile::copy(qEnvironmentVariable("MRQ415_BUILD_DIR") + "/program/QuorNFC001.so", motor310));
        nfceteste::CarregarDemo();
        mrqtest::execSql(
            QStringLiteral("update parnfce set nfce_versao = 1; insert into nfceparuf (nfc_uf, "
                           "nfc_ambiente, nfc_versao, nfc_url_qrcode, nfc_url_web) values ('SP', "
                           "1, 3.10, '%1?', 'https://www.homologacao.nfce.fazenda.sp.gov.br/"
                           "consulta')")
                .arg(nfceteste::kUrlQRCode));
    }
    static void TearDownTestSuite() { programanfe::Encerrar(); }

    void SetUp() override { sefaz().cenario(mrqservices::CenarioSefaz{}); }

    static mrqservices::ServidorSefaz& sefaz() { return *programanfe::Atual().sefaz; }

    // Issues and transmits the sale, each step committed as the posting run does.
    static void Emitir(TEmissorNFCe& e, const TReg_CapaVenda& capa) {
        TNotaLancada nota;
        nota.Familia = 1;
        nota.CapaVenda = &capa;
        {
            TransacaoHost t;
            ASSERT_EQ(e.Emitir(nota), "");
            t.Commit();
        }
        TransacaoHost t;
        ASSERT_EQ(e.Transmitir(nota), "");
        t.Commit();
    }

    // The stored record of the sale, read back through the driver (the XML decompressed).
    static TReg_NFCELCT Armazenado(const TReg_CapaVenda& capa) {
        TClass_NFCe driver(4, QStringLiteral("1"), false, false, QString(), false);
        QString status;
        driver.InfoNFe_Consultar(Converte_ChaveVenda_NFCe(capa), false, status);
        EXPECT_EQ(status, "");
        TReg_NFCELCT r;
        driver.Get_Registro(r);
        return r;
    }

    // The services of the last requests, oldest first.
    static QStringList Servicos(size_t desde) {
        QStringList r;
        const auto reqs = sefaz().requisicoes();
        for (size_t i = desde; i < reqs.size(); ++i)
            r << QString::fromStdString(reqs[i].servico) + "=" + QString::number(reqs[i].cStat);
        return r;
    }
};

TEST_F(EmissorNFCe310, NoteGoesThroughTheServicesOfItsLayoutAndIsStoredWithTheAnswer) {
    const struct Caso {
        const char* nome;
        int cStat;
        int situacao;
    } casos[] = {{"autorizada", 100, 2}, {"rejeitada", 778, 4}};
    int numero = 3100;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const TReg_CapaVenda capa = vendanfce::Gravar(++numero, 3);
        sefaz().cenarioDaNota(numero, mrqservices::CenarioSefaz{.cStat = c.cStat});
        const size_t antes = sefaz().requisicoes().size();
        auto e = vendanfce::Emissor(capa, QStringLiteral("TESTE"), 1);
        Emitir(*e, capa);
        EXPECT_EQ(Servicos(antes), QStringList{QStringLiteral("NfeAutorizacao=%1").arg(c.cStat)});
        EXPECT_EQ(e->Desfecho().Situacao, c.situacao);
        EXPECT_EQ(e->Desfecho().CodigoMensagem, c.cStat);

        const TReg_NFCELCT r = Armazenado(capa);
        EXPECT_EQ(r.lct_situacao, c.situacao);
        EXPECT_EQ(r.lct_chave_nfe, e->Desfecho().Chave);
        EXPECT_EQ(r.lct_last_status_cod, c.cStat);
        EXPECT_EQ(r.lct_protocolo_transmissao, e->Desfecho().Protocolo);
        EXPECT_EQ(r.lct_protocolo_transmissao.size(), c.situacao == 2 ? 15 : 0);
        // Authorised, the stored XML is the note with SEFAZ's protocol; otherwise the signed note.
        const QByteArray xml = r.lct_xml.toUtf8();
        const char* raiz = c.situacao == 2 ? "<nfeProc versao=\"3.10\"" : "<NFe xmlns=";
        EXPECT_TRUE(xml.contains(raiz)) << xml.left(300).toStdString();
        EXPECT_TRUE(xml.contains("<infNFe versao=\"3.10\""));
        std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(
            xmlReadMemory(xml.constData(), static_cast<int>(xml.size()), nullptr, "UTF-8", 0), xmlFreeDoc);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(nfexml::ValidarEsquema(doc.get(), nfexml::PastaEsquemas("", ""),
                                         c.situacao == 2 ? "procNFe_v3.10.xsd" : "nfe_v3.10.xsd"),
                  "");
        if (c.situacao != 2) continue;

        // The engine asks the status service of its layout, and cancels the authorised note through
        // the event service of that layout.
        TClass_NFCe driver(4, QStringLiteral("1"), false, false, QString(), false);
        nfceteste::Configurar(driver, kEspera310Ms, 0, 1);
        const size_t antesStatus = sefaz().requisicoes().size();
        QString resposta;
        driver.QuorFormatTx(TComandoNFe("CNFe_StatusServico").Texto(), resposta);
        QStringList lista;
        Split_RetornoComando(resposta, lista);
        EXPECT_EQ(Get_ValorComando(QStringLiteral("CNFe_CodigoStatus"), lista), "107");
        EXPECT_EQ(Servicos(antesStatus), QStringList{"NfeStatusServico2=107"});
        const size_t antesCancelar = sefaz().requisicoes().size();
        QString status;
        TReg_RetornoCancelamento ret;
        driver.CancelarNota(Converte_ChaveVenda_NFCe(capa),
                            QStringLiteral("Cancelamento de nota em ambiente de Homologação"), status, ret);
        EXPECT_EQ(status, "");
        EXPECT_EQ(ret.CodigoStatus, 135);
        EXPECT_EQ(Servicos(antesCancelar), QStringList{"RecepcaoEvento=135"});
        EXPECT_EQ(Armazenado(capa).lct_situacao, 5);
    }
}

}  // namespace
