#pragma once
// A homologation NFC-e entry of the demo chain posted from the controller: branch 1, series 800,
// three items to the demo customer paid 30.00 in cash and the rest by cheque, the NFC-e engine
// configured with the test A1 and the SEFAZ stand-in, the DANFE printed to a file port.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>

#include "consumer_fiscal/tests/ImpressoEscPos.h"
#include "consumer_fiscal/tests/NFCeEnvioTeste.h"
#include "consumer_fiscal/uClass_NFCe.h"
#include "documents/uClass_Compra.h"
#include "documents/uClass_Transferencia.h"
#include "documents/uClass_Venda.h"
#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "masterdata/uClass_Filial.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"
#include "platform/services/ServidorEmailTeste.h"
#include "products/uClass_Produto.h"
#include "testing/TestEnvironment.h"
#include "transfer_screen/EmissorNFCe.h"
#include "transfer_screen/EstadoLancamento.h"
#include "transfer_screen/LancamentoNota.h"
#include "transfer_screen/ResultadoModulo.h"
#include "transfer_screen/TributacaoItem.h"
#include "transfer_screen/tests/EntradaDemoTeste.h"
#include "transfer_screen/tests/ItemTributacaoTeste.h"
#include "transfer_screen/tests/TelaTeste.h"

namespace lancamentonfce {

using P = ParametroHost;

inline const QString kCSC = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");

class LancamentoNFCe : public ::testing::Test, protected mrqtest::ObjetosLancamento {
protected:
    static void SetUpTestSuite() {
        mrqtest::carregarDemoComSaldos({"03_masterdata.sql", "03_masterdata_cadastros.sql", "04_products.sql",
                                        "07_transfer_screen_partes.sql", "07_transfer_screen_tributacao.sql",
                                        "07_transfer_screen_processar.sql", "07_transfer_screen_venda.sql",
                                        "11_payments.sql", "10_customers.sql", "09_consumer_fiscal_paf.sql"},
                                       "nfce");
        nfceteste::PrepararPrograma();
        nfceteste::ConfigurarFilialDemo(kCSC);
        // The branch keeps the series in the note's key (the sale objects read it when made): the
        // NFC-e's series 800 is the header's.
        ParametrosHost::Definir(P::SerieNaChave, "1");
    }
    static void TearDownTestSuite() { programanfe::Encerrar(); }

    void SetUp() override {
        mrqtest::prepararTela(
            {{P::SerieTresCaracteres, "0"}, {P::IntegracaoKV7, "0"}, {P::SerieNaChave, "1"}});
        PoliticaCaixas::LimparRoteiro();
        PoliticaCaixas::LimparTranscricao();
        mrqtest::restaurarSaldos("nfce");
        mrqtest::clearTables(
            {"nfcelct", "nfcelct1", "nfcelct3", "nfcelogenvio", "nfceenviaremail", "estlct5v", "mapimpctrl"});
        Resultado_Modulo() = TResultadoModulo();
        programanfe::Atual().sefaz->cenario(mrqservices::CenarioSefaz{});
        impressora();
        entrada();
    }
    // The next fixture's sale object reads the switch before its SetUp: a test that turned it off
    // turns it back on.
    void TearDown() override {
        PoliticaCaixas::LimparRoteiro();
        ParametrosHost::Definir(P::SerieNaChave, "1");
    }

    // The terminal's thermal printer is a file port.
    void impressora() { impressoteste::impressoraEmArquivo("danfe_nfce.bin", "TERMICA CAIXA 1", porta); }

    // Three items to the demo customer, paid 30.00 in cash and the rest by cheque.
    void entrada() {
        mrqtest::entradaDemo(*this, 11, "Homologação NFC-e", QDateTime::currentDateTime(), 3);
        TEntradaVenda& e = dados.Entrada;
        e.Serie = "800";  // the homologation NFC-e's series
        e.Empresa = "10";
        e.Cliente = "1002";
        e.ParteRegistro.Nome = "JOSE PEREIRA";
        estado.DocumentoFiscal = TTipoDocumentoFiscal::NFCe;
        estado.Cliente.Nome = "JOSE PEREIRA";
        estado.Cliente.CPFCNPJ = "11144477735";
        mrqtest::adicionarLinha(estado.Itens(), tela, caixa, "1004", 1, "35.00", QString(), 0, -1);
        mrqtest::adicionarLinha(estado.Itens(), tela, caixa, "1001", 2, "6.99", QString(), 0, -1);
        mrqtest::adicionarLinha(estado.Itens(), tela, caixa, "1005", 1, "12.50", QString(), 0, -1);
        e.CFOPCaixa = caixa.itens.value(0).left(4).toInt();
        e.ValorNota = e.Bruto = estado.Itens().Bruto();
        TReg_DesdobraAux split;
        Init_Reg_DesdobraAux(split);
        split.Texto = "30.00";
        split.Campos[1] = (e.ValorNota - Currency::fromInteger(30)).toString(2);
        estado.HomologacaoNFCe[1] = split;
    }
    // The sale object reads the series switch when made: a test that turns it off passes its own.
    TLancamentoNota& controlador(TClass_Venda* outraVenda = nullptr, const TModoInvocacao& modo = {}) {
        if (lancamento) return *lancamento;
        lancamento = std::make_unique<TLancamentoNota>(transferencia, produto,
                                                       outraVenda ? *outraVenda : venda, compra, tela, modo);
        lancamento->CriarDriverNFCe = [this](int filial) {
            auto d =
                std::make_unique<TClass_NFCe>(4, QString::number(filial), false, false, QString(), false);
            nfceteste::Configurar(*d, kEsperaSefazMs, portaEmail);
            return d;
        };
        lancamento->Tela.EsperaSefaz = [this](bool mostrar, const QString& texto) {
            if (mostrar) esperas << texto;
        };
        return *lancamento;
    }
    static QString q(const QString& sql) { return mrqtest::queryValue(sql); }

    // Posts the entry as an NFC-e homologation, `caixas` boxes answered by default.
    void lancarNFCe(int caixas) {
        for (int i = 0; i < caixas; ++i)
            PoliticaCaixas::Enfileirar(PoliticaCaixas::Resposta::Valor(QString()));
        ASSERT_EQ(controlador().Checar_EmissorFiscal(TTipoDocumentoFiscal::NFCe, 11), "");
        ASSERT_EQ(controlador().Lancar(estado), TResultadoLancamento::Lancado)
            << controlador().Falha().Status.toStdString();
    }
    // Posts the entry with the emission-model answer `modelo`, the boxes answered by default.
    void lancarComModelo(const char* modelo) {
        TReg_DesdobraAux pagina;
        Init_Reg_DesdobraAux(pagina);
        pagina.Texto = modelo;
        estado.HomologacaoNFCe[0] = pagina;
        lancarNFCe(3);
    }

    // The posted note with its stored XML lost is cancelled all the same: the XML is built again
    // with the same access key and the cancellation is stored.
    void cancelarSemXML(const TReg_NFCELCT& r) {
        const QString onde = QStringLiteral(
                                 " from nfcelct where lct_fg=1 and lct_tipo=16 and lct_nota=%1 and "
                                 "lct_serie='%2'")
                                 .arg(r.lct_nota)
                                 .arg(r.lct_serie);
        mrqtest::execSql("update nfcelct set lct_xml = ''" + onde.mid(onde.indexOf(" where")));
        const auto driver = nfceteste::DriverConfigurado(kEsperaSefazMs, portaEmail);
        TReg_RetornoCancelamento retorno;
        QString status;
        driver->CancelarNota({r.lct_fg, r.lct_nota, r.lct_tipo, r.lct_serie},
                             "Cancelamento de nota em ambiente de Homologação", status, retorno);
        EXPECT_EQ(status, "");
        EXPECT_EQ(q("select lct_situacao" + onde), QString::number(kSituacaoNFCeCancelada));
        EXPECT_EQ(q("select lct_chave_nfe" + onde), r.lct_chave_nfe);
        EXPECT_FALSE(q("select lct_xml" + onde).isEmpty());
    }

    QString porta;
    int portaEmail = 0;
    // No case here waits for SEFAZ in vain: a long time-out keeps a loaded machine from turning an
    // answer into "no answer".
    static constexpr int kEsperaSefazMs = 10000;
    QStringList esperas;
};

// The texts of the boxes shown so far.
inline QStringList textosDasCaixas() {
    QStringList t;
    for (const PoliticaCaixas::Registro& r : PoliticaCaixas::Transcricao()) t << r.caixa.texto;
    return t;
}

}  // namespace lancamentonfce
