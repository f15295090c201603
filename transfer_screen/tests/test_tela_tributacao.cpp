// The form's side of the item taxes on the offscreen platform and the demo chain: the operation
// change builds the tax facade, BoxCFOPItem follows the destination state, and a line cannot be
// taxed before a CFOP can be chosen.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>

#include "documents/OperacoesNota.h"
#include "documents/RegrasNota.h"
#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_Produto.h"
#include "testing/TestEnvironment.h"
#include "transfer_screen/TributacaoItem.h"
#include "transfer_screen/tests/TelaTeste.h"
#include "transfer_screen/ui/mrq415.h"

namespace {

using P = ParametroHost;

class TelaTributacao : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        mrqtest::useDatabase();
        mrqtest::carregarDemo({"03_masterdata.sql", "03_masterdata_cadastros.sql", "04_products.sql",
                               "07_transfer_screen_partes.sql", "07_transfer_screen_tributacao.sql"});
    }
    void SetUp() override {
        mrqtest::prepararTela();
        form = mrqtest::abrirTela();
        box = form->findChild<QComboBox*>("BoxCFOPItem");
        ASSERT_NE(box, nullptr);
    }
    static QStringList itens(QComboBox* b) {
        QStringList l;
        for (int i = 0; i < b->count(); ++i) l << b->itemText(i);
        return l;
    }

    std::unique_ptr<TFMRQ415> form;
    QComboBox* box = nullptr;
};

TEST_F(TelaTributacao, CaixaCFOPSegueODestino) {
    ASSERT_TRUE(form->Pronta());
    EXPECT_EQ(form->Estado().Operacao(), 0);
    EXPECT_NE(form->TributacaoItem().Tributacao(), nullptr);
    int trocas = 0;
    QObject::connect(box, &QComboBox::activated, [&] { ++trocas; });

    EXPECT_EQ(form->LoadNaturezaOperacao(box, "SP"), QString());
    EXPECT_EQ(itens(box), QStringList{"5152/5409"});
    EXPECT_EQ(form->Get_CFOPItem_Selecionado(), 5152);
    EXPECT_EQ(trocas, 1);
    EXPECT_EQ(form->LoadNaturezaOperacao(box, "MG"), QString());
    EXPECT_EQ(itens(box), QStringList{"6152/6409"});
    EXPECT_EQ(form->Get_CFOPItem_Selecionado(), 6152);
    // A new entry or an operation change empties it until a destination is known again.
    EXPECT_EQ(form->LoadNaturezaOperacao(box, ""), QString());
    EXPECT_EQ(box->count(), 0);
    EXPECT_EQ(form->Get_CFOPItem_Selecionado(), 0);
    EXPECT_EQ(trocas, 2);

    form->SetFinalidadePrograma(1);
    EXPECT_NE(form->TributacaoItem().Tributacao(), nullptr);
    EXPECT_EQ(form->LoadNaturezaOperacao(box, "MG"), QString());
    EXPECT_EQ(itens(box), QStringList{"6949"});
}

TEST_F(TelaTributacao, SemDestinoALinhaPedeOCFOP) {
    auto item = std::make_unique<TProdutos_Dig>();
    TClass_Produto produto(3);
    QString status;
    produto.Consultar("1001", false, 1, status);
    ASSERT_EQ(status, QString());
    produto.Get_Reg_ESTCAD(item->Produto);
    item->InfoProduto.Quantidade = 1;
    item->InfoProduto.ValorUnitario = Currency::fromInteger(3);
    EXPECT_EQ(form->Admitir_TributacaoItem(*item), "Informe o CFOP do item.");
    // Nothing to propose while the box is empty.
    EXPECT_EQ(form->Process_CFOP_Item(*item, true), QString());
    form->CalcularICMS(status);
    EXPECT_EQ(status, QString());
    EXPECT_EQ(form->TributacaoItem().Totais().Nota.Base[0], Currency());
}

// What the taxes read of the header follows the boxes as they change, whoever changes them and
// whether or not a handler runs: nothing is refreshed before the taxes run.
TEST_F(TelaTributacao, ContextoSegueACapaAoMudar) {
    TEstadoLancamento& estado = form->Estado();
    const TContextoTributacaoItem& c = estado.ContextoTributacao;
    auto* opcao = form->findChild<QComboBox*>("BoxOpcao");
    auto* tipo = form->findChild<QComboBox*>("BoxTipoNota");
    ASSERT_GT(tipo->count(), 1);
    EXPECT_EQ(c.TextoOperacao, opcao->currentText());
    for (int i = tipo->count() - 1; i >= 0; --i) {
        const int esperado = RegrasNota::Get_IndexTipoNota(tipo->itemText(i));
        SCOPED_TRACE(tipo->itemText(i).toStdString());
        tipo->setCurrentIndex(i);  // no handler runs
        EXPECT_EQ(c.TipoNota, esperado);
        tipo->setCurrentIndex(i == 0 ? 1 : 0);
        form->Set_Tipo_NotaLancar(esperado);  // the form's own choice
        EXPECT_EQ(c.TipoNota, esperado);
    }
    tipo->setEnabled(false);
    EXPECT_FALSE(estado.TipoNotaEscolhivel);
    tipo->setEnabled(true);
    EXPECT_TRUE(estado.TipoNotaEscolhivel);

    form->SetFinalidadePrograma(1);
    EXPECT_EQ(c.Operacao, 1);
    EXPECT_EQ(c.TextoOperacao, opcao->currentText());
    EXPECT_NE(c.TextoOperacao, OperacoesNota::Texto(0));
}

// A product without taxation: the user who may open the product program is told so and the
// taxation registration opens for that product; a user without that right gets nothing.
TEST_F(TelaTributacao, CadastroDeTributacaoAbreOModuloDoProduto) {
    const auto arquivo = [](const QString& nome) { return mrqtest::arquivoPrograma(nome); };
    mrqtest::instalarModulo("kel470p", "0\n");
    QFile::remove(arquivo("modulos.log"));
    PoliticaCaixas::LimparTranscricao();
    PoliticaCaixas::Enfileirar(PoliticaCaixas::Resposta::Valor(""));
    form->CriaCadastroTributacao("1006", true);
    const auto caixas = PoliticaCaixas::Transcricao();
    ASSERT_EQ(caixas.size(), 1);
    EXPECT_EQ(caixas[0].caixa.titulo, "Carregando Tributação");
    EXPECT_EQ(caixas[0].caixa.texto,
              "Não encontrado tributação para o produto 1006 necessário efetuar o cadastro.");
    QFile log(arquivo("modulos.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        QString::fromUtf8(log.readAll())
            .contains(
                "kel470p roteirizado usuario=DEMO modo=-MRQ415 argumento= filial=1 opcao=0 extra=1006"));
    log.close();

    // Without the right to the product program: no box, no module.
    QFile ini(arquivo("dk_cmyf.ini"));
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write("\r\n[Acessos]\r\nTOV405=0\r\n");
    ini.close();
    Host_Configurar(mrqtest::programFolder());
    QFile::remove(arquivo("modulos.log"));
    PoliticaCaixas::LimparTranscricao();
    form->CriaCadastroTributacao("1006", true);
    EXPECT_TRUE(PoliticaCaixas::Transcricao().isEmpty());
    EXPECT_FALSE(QFile::exists(arquivo("modulos.log")));
}

}  // namespace
