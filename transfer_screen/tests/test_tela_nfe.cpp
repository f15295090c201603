// The screen of a branch that issues NF-e, on the offscreen platform and the demo chain: the note
// types follow the branch's own NF-e configuration (a branch in NF-e mode is never offered paper
// M1 in its place), the NF-e type is only postable with the branch's certificate, and an NF-e is
// not posted while SEFAZ is unreachable.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QTest>

#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"
#include "transfer_screen/ResultadoModulo.h"
#include "transfer_screen/VerificacoesNFe.h"
#include "transfer_screen/tests/TelaTeste.h"
#include "transfer_screen/ui/mrq415.h"

namespace {

using namespace PoliticaCaixas;

const QString kSemCertificado =
    "Não foi localizada a configuração do certificado digital. Acesse o menu Parâmetros > Filiais e na guia "
    "Certificado realize a configuração.";

class TelaNFe : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        mrqtest::usarDemoTela();
        mrqtest::carregarDemo({"08_fiscal_nfe.sql"});
    }
    void SetUp() override {
        mrqtest::prepararTela({{ParametroHost::MostrarFiliaisDestino, "1"},
                               {ParametroHost::ListaFiliais, "002 - DROGARIA EXEMPLO CAMPINAS"}});
        QFile::remove(mrqtest::arquivoPrograma("mrq415.ini"));
        LimparTranscricao();
        Resultado_Modulo() = TResultadoModulo();
    }
    void TearDown() override {
        mrqtest::execSql("delete from parkey where key_usuario='HOMOLOGACAOSEFAZNFE'");
        mrqtest::execSql("update parnfe set nfe_ambiente=1 where nfe_fg=1");
        LimparRoteiro();
    }
    static void salvar(QWidget* w, const QString& nome) {
        const QString pasta = qEnvironmentVariable("MRQ415_BUILD_DIR") + "/gallery";
        QDir().mkpath(pasta);
        EXPECT_TRUE(w->grab().save(pasta + "/" + nome + ".png")) << nome.toStdString();
    }
    static QStringList tipos(TFMRQ415& f) {
        auto* box = mrqtest::controle<QComboBox>(f, "BoxTipoNota");
        QStringList t;
        for (int i = 0; i < box->count(); ++i) t << box->itemText(i);
        return t;
    }
    static QStringList textos() {
        QStringList t;
        for (const Registro& r : Transcricao()) t << r.caixa.texto;
        return t;
    }
};

// The branch's configured SEFAZ environment and the kind of database decide the note types offered
// on a transfer, and the NF-e type is chosen by default; without a certificate the user is told at
// once that the processing button will not post. A branch whose homologation configuration is not
// live yet (a normal database) is offered its NF-e homologation among the operations.
TEST_F(TelaNFe, ModoNFeDaConfiguracaoDaFilial) {
    const struct {
        const char* nome;
        const char* ambiente;  // nfe_ambiente of branch 1 ("" no configuration row)
        bool baseHomologacao;
        int ambienteTrabalho;
        QStringList tipos;
        QString escolhido;
        bool homologacaoOferecida;
    } casos[] = {
        {"no configuration: paper", "", false, 0, {"M1", "D1"}, "D1", false},
        {"homologation on a normal database: paper", "1", false, 1, {"M1", "D1"}, "D1", true},
        {"homologation on a homologation database", "1", true, 2, {"D1", "NF-e"}, "NF-e", false},
        {"production on a normal database", "0", false, 2, {"D1", "NF-e"}, "NF-e", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        mrqtest::execSql("delete from parkey where key_usuario='HOMOLOGACAOSEFAZNFE'");
        if (QString(c.ambiente).isEmpty())
            mrqtest::execSql("update parnfe set nfe_fg=99 where nfe_fg=1");
        else
            mrqtest::execSql(QString("update parnfe set nfe_fg=1, nfe_ambiente=%1 where nfe_fg in (1, 99)")
                                 .arg(c.ambiente));
        if (c.baseHomologacao)
            mrqtest::execSql(
                "insert into parkey (key_fg, key_usuario, key_session, key_key) values (0, "
                "'HOMOLOGACAOSEFAZNFE', 'HOMOLOGACAOSEFAZNFE', 'HOMOLOGACAOSEFAZNFE')");
        EXPECT_EQ(VerificacoesNFe::AmbienteTrabalho(1), c.ambienteTrabalho);
        LimparTranscricao();
        const bool nfe = c.escolhido == QLatin1String("NF-e");
        if (nfe)
            Enfileirar(Resposta::Conduzir([](QWidget* caixa) {
                salvar(caixa, "mrq415_nfe_sem_certificado");
                QTest::keyClick(caixa->focusWidget() ? caixa->focusWidget() : caixa, Qt::Key_Return);
            }));
        auto f = mrqtest::abrirTela();
        ASSERT_TRUE(f->Pronta());
        EXPECT_EQ(tipos(*f), c.tipos);
        EXPECT_EQ(mrqtest::controle<QComboBox>(*f, "BoxTipoNota")->currentText(), c.escolhido);
        EXPECT_EQ(f->isTipoNota_NFe(), nfe);
        EXPECT_EQ(textos(), nfe ? QStringList{kSemCertificado + "\rO botão \"Processar\" será desabilitado"}
                                : QStringList{});
        EXPECT_EQ(Resultado_Modulo().ProcessarHabilitado, nfe ? 0 : 1);
        EXPECT_EQ(mrqtest::controle<QComboBox>(*f, "BoxOpcao")->findText("Homologação NF-e") >= 0,
                  c.homologacaoOferecida);
        if (nfe && !c.baseHomologacao) salvar(f.get(), "mrq415_modo_nfe");
    }
    mrqtest::execSql("update parnfe set nfe_fg=1 where nfe_fg=99");
}

// The certificate behind the NF-e type: a configuration that names no certificate is refused with
// the text that sends the user to the branch's parameters.
TEST_F(TelaNFe, CertificadoDaFilial) {
    bool falhou = false;
    QString mensagem, texto;
    VerificacoesNFe::Validar_ConfigCertificado(1, QDir(mrqtest::programFolder()).filePath("Certificado"),
                                               falhou, mensagem, texto);
    EXPECT_TRUE(falhou);
    EXPECT_EQ(mensagem, kSemCertificado);
    EXPECT_EQ(texto, kSemCertificado);
    VerificacoesNFe::Validar_ConfigCertificado(7, QString(), falhou, mensagem, texto);
    EXPECT_TRUE(falhou) << "a branch without configuration has no certificate either";
}

}  // namespace
