// The referenced-note page (option 17) of the complementary-information dialog as real widgets,
// driven with keys: a supplier's NF-e typed and confirmed, the checks of the page in a table (the
// key against the issuer, series and number, the date, the supplier), a note of the own
// establishment on a fiscal printer, and the electronic coupon chosen by the caller (mode "2").

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "controls/ui/DateEdit.h"
#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "payments/ui/uDesdobraAux.h"
#include "platform/codec/Win1252.h"
#include "testing/DialogoModal.h"
#include "testing/TestEnvironment.h"

namespace {

using namespace PoliticaCaixas;

const QString kChaveDo44 = "35261111222333000181550010000001231123456787";

class NFVinculadaTeste : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"parmodnf", "mapecf", "cpacdf"});
        mrqtest::execSql(
            "insert into parmodnf (mod_id, mod_tipo_documento, mod_descricao, mod_modelo_livro) values "
            "(1, 1, 'Nota Fiscal', '1'), (2, 1, 'NF-e', '55'), (3, 3, 'Cupom Fiscal ECF', '33'), "
            "(4, 9, 'NFC-e', '65'), (5, 10, 'CF-e SAT', '59')");
        mrqtest::execSql("insert into mapecf (ecf_serie_ecf, ecf_fg) values ('BE0123', 1), ('BE0456', 1)");
        mrqtest::execSql(
            "insert into cpacdf (cdf_cod_forn, cdf_razao, cdf_cnpj) values (44, 'DISTRIBUIDORA SUL', "
            "'11.222.333/0001-81'), (45, 'LABORATORIO NORTE', '11.444.777/0001-61'), (46, 'SEM CNPJ', "
            "'11.444.777/0001-00')");
        ParametrosHost::Definir(ParametroHost::FilialLogada, "1");
        ParametrosHost::Definir(ParametroHost::CNPJFilial, "11.222.333/0001-81");
        SetModo(Modo::Roteirizado);
        LimparTranscricao();
    }
    static TReg_DesdobraAux abrirNFV(const QString& modo, const std::function<void(TfDesdobraAux*)>& condutor,
                                     const std::function<void(TReg_DesdobraAux&)>& preparar = {}) {
        TReg_DesdobraAux e;
        Init_Reg_DesdobraAux(e);
        e.Opcao = 17;
        e.Width = 600;
        e.Height = 340;
        e.Texto = modo;
        if (preparar) preparar(e);
        TReg_ParametrosModulo p{};
        p.modo.set(Win1252::encode(QStringLiteral("FROM_MRQ415")));
        p.filial = 1;
        TReg_DesdobraAux saida;
        mrqtest::conduzirModal<TfDesdobraAux>(condutor, [&] { Criar_DesdobraAux(e, p, saida); });
        return saida;
    }
    template <typename T = QLineEdit>
    static T* nfv(TfDesdobraAux* d, const char* nome) {
        T* w = d->findChild<T*>(QString::fromLatin1(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
    // Types the text over the edit's content and presses Enter.
    static void digitarNFV(TfDesdobraAux* d, const char* nome, const QString& texto) {
        auto* e = nfv(d, nome);
        e->setFocus();
        e->selectAll();
        if (!texto.isEmpty()) QTest::keyClicks(e, texto);
        QTest::keyClick(e, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    static QStringList itens(QComboBox* box) {
        QStringList t;
        for (int i = 0; i < box->count(); ++i) t << box->itemText(i);
        return t;
    }
    static QStringList textosNFV() {
        QStringList r;
        for (const Registro& reg : Transcricao()) r << reg.caixa.texto;
        return r;
    }
    // A supplier's NF-e typed field by field, Enter after each.
    static void notaDoFornecedor(TfDesdobraAux* d, const QString& nota, const QString& serie,
                                 const QString& forn, const QString& emissao, const QString& chave) {
        digitarNFV(d, "ovtNota", nota);
        digitarNFV(d, "ovtSerie", serie);
        digitarNFV(d, "ovtFornecedor", forn);
        auto* data = nfv<TDateEdit>(d, "ovtEmissao");
        data->setText(emissao);
        auto* modelo = nfv<QComboBox>(d, "BoxModelo");
        modelo->setCurrentIndex(modelo->findText("55 - NF-e"));
        digitarNFV(d, "ovtChaveNFe", chave);
    }
};

}  // namespace

TEST_F(NFVinculadaTeste, NFeDoFornecedorConfirmada) {
    const TReg_DesdobraAux s = abrirNFV("0", [&](TfDesdobraAux* d) {
        EXPECT_EQ(d->windowTitle(), "Dados da Nota Referenciada");
        EXPECT_EQ(itens(nfv<QComboBox>(d, "BoxModelo")), (QStringList{"1 - Nota Fiscal", "55 - NF-e"}));
        EXPECT_EQ(QApplication::focusWidget(), nfv(d, "ovtNota"));
        EXPECT_TRUE(nfv(d, "ovtChaveNFe")->isReadOnly()) << "model 1 has no key";
        QTest::keyClicks(nfv(d, "ovtNota"), "12a3");
        EXPECT_EQ(nfv(d, "ovtNota")->text(), "123") << "only digits";
        digitarNFV(d, "ovtSerie", "1");
        digitarNFV(d, "ovtFornecedor", "44");
        EXPECT_EQ(nfv(d, "ovtDFornecedor")->text(), "DISTRIBUIDORA SUL");
        EXPECT_EQ(QApplication::focusWidget(), nfv<QWidget>(d, "ovtEmissao"));
        nfv<TDateEdit>(d, "ovtEmissao")->setText("20/11/2026");
        auto* modelo = nfv<QComboBox>(d, "BoxModelo");
        modelo->setFocus();
        QTest::keyClick(modelo, Qt::Key_Down);
        EXPECT_EQ(modelo->currentText(), "55 - NF-e");
        EXPECT_FALSE(nfv(d, "ovtChaveNFe")->isReadOnly());
        EXPECT_TRUE(nfv(d, "ovtCOO")->isReadOnly());
        QTest::keyClick(modelo, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), nfv(d, "ovtChaveNFe"));
        QTest::keyClicks(nfv(d, "ovtChaveNFe"), kChaveDo44);
        mrqtest::salvarGaleria(d, "desdobra_aux_nf_referenciada");
        QTest::keyClick(nfv(d, "ovtChaveNFe"), Qt::Key_Return);
        QCoreApplication::processEvents();
    });
    EXPECT_EQ(textosNFV(), QStringList{});
    EXPECT_EQ(s.Confirmado, 1);
    EXPECT_EQ(s.Texto, "123");
    EXPECT_EQ(QStringList(s.Campos.begin(), s.Campos.begin() + 7),
              (QStringList{"1", "55 - NF-e", "44", "20/11/2026", kChaveDo44, "", ""}));
}

// Each refusal keeps the page open with its message; Esc on the first field then cancels.
TEST_F(NFVinculadaTeste, RecusasDaConfirmacao) {
    struct Caso {
        const char* nome;
        QString nota, serie, fornecedor, emissao, chave;
        QString mensagem;
    };
    const QString invalida = "A chave da Nota Eletrônica informada está inválida.";
    const QList<Caso> casos = {
        {"no number", "", "1", "44", "20/11/2026", kChaveDo44, "Falta informar o número da nota fiscal."},
        {"no series", "123", "", "44", "20/11/2026", kChaveDo44, "Falta informar a série."},
        {"no supplier", "123", "1", "0", "20/11/2026", kChaveDo44, "Falta informar o fornecedor."},
        {"supplier CNPJ invalid", "123", "1", "46", "20/11/2026", kChaveDo44,
         "O CNPJ do fornecedor: SEM CNPJ, não parece estar correto."},
        {"future date", "123", "1", "44", "01/01/2099", kChaveDo44,
         "A data de emissão informada não pode ser maior que a data atual."},
        {"no key", "123", "1", "44", "20/11/2026", "", "Falta informar Chave Nota Eletrônica"},
        {"key of another issuer", "123", "1", "45", "20/11/2026", kChaveDo44, invalida},
        {"other series", "123", "2", "44", "20/11/2026", kChaveDo44, invalida},
        {"other number", "124", "1", "44", "20/11/2026", kChaveDo44, invalida},
        {"other month", "123", "1", "44", "20/10/2026", kChaveDo44, invalida},
        {"check digit", "123", "1", "44", "20/11/2026", kChaveDo44.left(43) + "8", invalida},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        LimparTranscricao();
        Enfileirar(Resposta::Valor(""));
        const TReg_DesdobraAux s = abrirNFV("0", [&](TfDesdobraAux* d) {
            notaDoFornecedor(d, c.nota, c.serie, c.fornecedor, c.emissao, c.chave);
            EXPECT_TRUE(d->isVisible());
            nfv(d, "ovtNota")->setFocus();
            QTest::keyClick(nfv(d, "ovtNota"), Qt::Key_Escape);
            QCoreApplication::processEvents();
        });
        EXPECT_TRUE(textosNFV().contains(c.mensagem)) << textosNFV().join(" | ").toStdString();
        EXPECT_EQ(s.Confirmado, 0);
        EXPECT_EQ(s.Texto, "") << "no answer written";
        LimparRoteiro();
    }
    // An unknown supplier code typed with Enter: the lookup's status, the focus stays.
    LimparTranscricao();
    Enfileirar(Resposta::Valor(""));
    abrirNFV("0", [&](TfDesdobraAux* d) {
        digitarNFV(d, "ovtFornecedor", "999");
        EXPECT_EQ(QApplication::focusWidget(), nfv(d, "ovtFornecedor"));
        nfv(d, "ovtNota")->setFocus();
        QTest::keyClick(nfv(d, "ovtNota"), Qt::Key_Escape);
        QCoreApplication::processEvents();
    });
    EXPECT_EQ(textosNFV(), QStringList{"<.EOF.>"});
}

// Mode "1": the own establishment's note; a printer coupon asks the printer and the COO.
TEST_F(NFVinculadaTeste, CupomDeImpressoraDoProprioEstabelecimento) {
    Enfileirar(Resposta::Valor(""));
    Enfileirar(Resposta::Valor(""));
    const TReg_DesdobraAux s = abrirNFV("1", [&](TfDesdobraAux* d) {
        auto* origem = nfv<QComboBox>(d, "BoxReferenciada");
        EXPECT_EQ(origem->currentText(), "Emitida pelo seu estabelecimento");
        EXPECT_FALSE(origem->isEnabled());
        EXPECT_TRUE(nfv(d, "ovtFornecedor")->isReadOnly());
        auto* modelo = nfv<QComboBox>(d, "BoxModelo");
        EXPECT_EQ(itens(modelo), (QStringList{"1 - Nota Fiscal", "55 - NF-e", "33 - Cupom Fiscal ECF",
                                              "65 - NFC-e", "59 - CF-e SAT"}));
        EXPECT_EQ(itens(nfv<QComboBox>(d, "BoxSerieECF")), (QStringList{"BE0123", "BE0456"}));
        digitarNFV(d, "ovtNota", "4567");
        digitarNFV(d, "ovtSerie", "1");
        nfv<TDateEdit>(d, "ovtEmissao")->setText("20/11/2026");
        modelo->setCurrentIndex(2);
        EXPECT_TRUE(nfv(d, "ovtChaveNFe")->isReadOnly());
        EXPECT_TRUE(nfv<QComboBox>(d, "BoxSerieECF")->isEnabled());
        digitarNFV(d, "ovtCOO", "77");
        EXPECT_TRUE(d->isVisible()) << "no printer chosen";
        nfv<QComboBox>(d, "BoxSerieECF")->setCurrentIndex(1);
        digitarNFV(d, "ovtCOO", "0");
        EXPECT_TRUE(d->isVisible()) << "COO 0";
        digitarNFV(d, "ovtCOO", "77");
    });
    EXPECT_EQ(textosNFV(), (QStringList{"Falta informar a série da ECF.", "Falta informar o COO."}));
    EXPECT_EQ(s.Confirmado, 1);
    EXPECT_EQ(QStringList(s.Campos.begin(), s.Campos.begin() + 7),
              (QStringList{"1", "33 - Cupom Fiscal ECF", "", "20/11/2026", "", "BE0456", "77"}));
}

// Mode "2": the coupon chosen by the caller, locked; only its key is typed and must be that coupon's.
TEST_F(NFVinculadaTeste, CupomEletronicoEscolhido) {
    const auto preparar = [](TReg_DesdobraAux& e) {
        e.Campos[6] = "4567";
        e.Campos[5] = "45123";
        e.Campos[3] = "20/11/2026";
        e.Campos[0] = "1";
    };
    Enfileirar(Resposta::Valor(""));
    Enfileirar(Resposta::Valor(""));
    const TReg_DesdobraAux s = abrirNFV(
        "2",
        [&](TfDesdobraAux* d) {
            EXPECT_EQ(itens(nfv<QComboBox>(d, "BoxModelo")), QStringList{"59 - CF-e SAT"});
            EXPECT_FALSE(nfv<QComboBox>(d, "BoxModelo")->isEnabled());
            EXPECT_EQ(nfv(d, "ovtNota")->text(), "4567");
            EXPECT_TRUE(nfv(d, "ovtNota")->isReadOnly() && nfv(d, "ovtSerie")->isReadOnly() &&
                        nfv<QLineEdit>(d, "ovtEmissao")->isReadOnly());
            EXPECT_EQ(QApplication::focusWidget(), nfv(d, "ovtChaveNFe"));
            digitarNFV(d, "ovtChaveNFe", "35261111222333000181590000459990045671234569");
            digitarNFV(d, "ovtChaveNFe", "35261111222333000181590000451230045681234567");
            mrqtest::salvarGaleria(d, "desdobra_aux_nf_referenciada_cfe");
            digitarNFV(d, "ovtChaveNFe", "35261111222333000181590000451230045671234564");
        },
        preparar);
    EXPECT_EQ(
        textosNFV(),
        (QStringList{"O número do equipamento S@T na chave do CF-e não corresponde com o selecionado para a "
                     "emissão de nota avulsa.",
                     "A chave do Cupom Fiscal Eletrônico informado está inválido."}));
    EXPECT_EQ(s.Confirmado, 1);
    EXPECT_EQ(s.Texto, "4567");
    EXPECT_EQ(s.Campos[4], "35261111222333000181590000451230045671234564");
}
