// The complementary-information dialog as real widgets on the offscreen platform, driven with keys:
// the record contract, the carrier page's modality rules and checks, and the lot pages' choice,
// entry, split and older-lot release. Pictures of the pages go to <build dir>/gallery/.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <memory>

#include "consumer_fiscal/uClass_NFCeConfig.h"
#include "controls/ui/CurrencyEdit.h"
#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "framework/UtilDLL_Texto.h"
#include "payments/ui/uDesdobraAux.h"
#include "platform/codec/Win1252.h"
#include "platform/dialogs/KTPPKGTaskDialogModal.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_Lote.h"
#include "testing/DialogoModal.h"
#include "testing/TestEnvironment.h"

using namespace PoliticaCaixas;

#include "payments/tests/DesdobraAuxTeste.h"

using desdobra_teste::Condutor;
using desdobra_teste::DesdobraAuxTeste;

// ---- frame ---------------------------------------------------------------------------------

TEST_F(DesdobraAuxTeste, OptionWithoutPageOpensOnTheFirstPageAndEscCancels) {
    for (int opcao : {0, 40}) {
        SCOPED_TRACE(opcao);
        TReg_DesdobraAux e = registro(static_cast<std::uint8_t>(opcao));
        e.Texto = "entrada";
        e.Campos[3] = "x";
        e.Campos[15] = "passa";
        e.Valor = Currency::fromInteger(5);
        const TReg_DesdobraAux s = abrir(e, "", [](TfDesdobraAux* d) {
            EXPECT_EQ(d->findChild<QStackedWidget*>("BookDesdobraAux")->currentIndex(), 0);
            EXPECT_EQ(d->windowTitle(), "Informações Complementares");
            QTest::keyClick(d, Qt::Key_Escape);
        });
        EXPECT_EQ(s.Confirmado, 0);
        EXPECT_EQ(s.Texto, "");
        EXPECT_EQ(s.Campos[3], "");
        EXPECT_EQ(s.Campos[15], "passa");
        EXPECT_EQ(s.Valor, Currency());
        EXPECT_EQ(s.LiberaLotesAntigos, 1);
    }
}

TEST_F(DesdobraAuxTeste, OptionSelectsItsPage) {
    const struct {
        int opcao;
        const char* pagina;
    } casos[] = {{15, "TabTransportadora"}, {10, "TabInfoLote"}, {16, "TabMultiplosLotes"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.pagina);
        TReg_DesdobraAux e = registro(static_cast<std::uint8_t>(c.opcao));
        e.Texto = c.opcao == 15 ? transportadora("0", 5) : QString("Selecione o lote de saída do produto");
        e.Campos[0] = "0";
        abrir(
            e, "FROM_MRQ415",
            [&](TfDesdobraAux* d) {
                EXPECT_EQ(d->findChild<QStackedWidget*>("BookDesdobraAux")->currentWidget()->objectName(),
                          c.pagina);
                QWidget* f = QApplication::focusWidget();
                ASSERT_NE(f, nullptr);
                if (c.opcao == 15) f = d->findChild<QWidget*>("ovtTransp_Valor");
                f->setFocus();
                QTest::keyClick(f, Qt::Key_Escape);
            },
            lotes(), c.opcao != 15);
    }
}

TEST_F(DesdobraAuxTeste, ProcessingDialogIsPutAsideAndBroughtBack) {
    Processando_Abrir("Gravando nota");
    TReg_DesdobraAux e = registro(0);
    bool visivelDurante = true;
    abrir(e, "", [&](TfDesdobraAux* d) {
        visivelDurante = Processando_Visivel();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    EXPECT_FALSE(visivelDurante);
    EXPECT_TRUE(Processando_Visivel());
    EXPECT_EQ(Processando_Comando(), "Gravando nota");
    Processando_Encerrar();
}

// ---- carrier page --------------------------------------------------------------------------

TEST_F(DesdobraAuxTeste, CarrierOfATransferComesBackEncodedWithoutVehicle) {
    TReg_DesdobraAux e = registro(15);
    e.Texto = transportadora("150.00", 1);
    e.Campos[15] = "fica";
    const TReg_DesdobraAux s = abrir(e, "FROM_MRQ415", [&](TfDesdobraAux* d) {
        EXPECT_EQ(QApplication::focusWidget(), ctl(d, "ovtTransp_Transp_Codigo"));
        EXPECT_FALSE(ctl(d, "ovtTransp_Valor")->isEnabled());
        EXPECT_EQ(ctl<QComboBox>(d, "cbFretConta")->currentText(),
                  "1-Contratação do Frete por conta do Destinatário (FOB)");
        EXPECT_TRUE(ctl<QLineEdit>(d, "ovtTransp_Placa")->isReadOnly());
        EXPECT_EQ(ctl<QLineEdit>(d, "ovtTransp_Placa")->text().remove('-').remove('_'), "");
        foto(d, "desdobra_transportadora");
        tecla(Qt::Key_Return);  // code 0 of a transfer moves on without a lookup
        EXPECT_EQ(QApplication::focusWidget(), ctl(d, "ovtTransp_Transp_Nome"));
        digitar(ctl<QLineEdit>(d, "ovtTransp_Quantidade"), "3");
        digitar(ctl<QLineEdit>(d, "ovtTransp_PesoBruto"), "12.50");
        digitar(ctl<QLineEdit>(d, "ovtTransp_PesoLiquido"), "10");
        tecla(Qt::Key_Return);
    });
    ASSERT_EQ(s.Confirmado, 1);
    EXPECT_TRUE(textos().isEmpty()) << textos().join("|").toStdString();
    const TReg_DadosTransportadora d = Decode_DadosTransportadora(s.Texto);
    EXPECT_EQ(d.Placa, "");
    EXPECT_EQ(d.UF_Placa, "");
    EXPECT_EQ(d.ValorFrete, Currency::fromInteger(150));
    EXPECT_EQ(d.ContaFrete, 1);
    EXPECT_EQ(d.Quantidade, 3);
    EXPECT_EQ(d.PesoBruto, Currency::fromText(u"12.50", u'.'));
    EXPECT_EQ(d.PesoLiquido, Currency::fromInteger(10));
    EXPECT_EQ(s.Campos[15], "fica");
}

TEST_F(DesdobraAuxTeste, ModalityIsRefusedByFreightValue) {
    const struct {
        const char* frete;
        const char* modalidade;
        bool recusa;
    } casos[] = {
        {"0", "0-Contratação do Frete por conta do Remetente (CIF)", true},
        {"0", "3-Transporte Próprio por conta do Remetente", true},
        {"0", "9-Sem Ocorrência de Transporte", false},
        {"0", "1-Contratação do Frete por conta do Destinatário (FOB)", false},
        {"80.00", "9-Sem Ocorrência de Transporte", true},
        {"80.00", "<<Selecione>>", true},
        {"80.00", "2-Contratação do Frete por conta de Terceiros", false},
        {"80.00", "0-Contratação do Frete por conta do Remetente (CIF)", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.frete) + " " + c.modalidade);
        LimparTranscricao();
        if (c.recusa) Enfileirar(Resposta::Valor(QString()));
        TReg_DesdobraAux e = registro(15);
        e.Texto = transportadora(c.frete, -1);
        const TReg_DesdobraAux s = abrir(e, "FROM_MRQ415", [&](TfDesdobraAux* d) {
            auto* lista = ctl<QComboBox>(d, "cbFretConta");
            lista->setCurrentText(QString::fromUtf8(c.modalidade));
            ctl(d, "ovtTransp_PesoLiquido")->setFocus();
            tecla(Qt::Key_Return);
            if (c.recusa) {
                EXPECT_EQ(lista->currentText(), "<<Selecione>>");
                EXPECT_EQ(QApplication::focusWidget(), lista);
                QWidget* valor = ctl(d, "ovtTransp_Valor");
                (valor->isEnabled() ? valor : lista)->setFocus();
                tecla(Qt::Key_Escape);
            }
        });
        EXPECT_EQ(s.Confirmado, c.recusa ? 0 : 1);
        EXPECT_EQ(textos(), c.recusa ? QStringList{"Opção não permitida."} : QStringList{});
    }
}

TEST_F(DesdobraAuxTeste, OwnTransportIsAnsweredAsThirdPartyOnLayout310) {
    const struct {
        int versao;  // 0: branch without NFC-e configuration
        int esperado;
    } casos[] = {{1, 2}, {2, 4}, {0, 4}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.versao);
        mrqtest::clearTables({"parnfce"});
        if (c.versao)
            mrqtest::execSql(
                QString("insert into parnfce (nfce_fg, nfce_versao) values (7, %1)").arg(c.versao));
        TReg_DesdobraAux e = registro(15);
        e.Texto = transportadora("0", -1);
        const TReg_DesdobraAux s = abrir(e, "FROM_MRQ415", [&](TfDesdobraAux* d) {
            ctl<QComboBox>(d, "cbFretConta")
                ->setCurrentText("4-Transporte Próprio por conta do Destinatário");
            ctl(d, "ovtTransp_PesoLiquido")->setFocus();
            tecla(Qt::Key_F4);
        });
        ASSERT_EQ(s.Confirmado, 1);
        EXPECT_EQ(Decode_DadosTransportadora(s.Texto).ContaFrete, c.esperado);
    }
}

TEST_F(DesdobraAuxTeste, GrossWeightBelowNetIsRefusedAndBlocksTheCancelToo) {
    Enfileirar(Resposta::Valor(QString()));
    Enfileirar(Resposta::Valor(QString()));
    TReg_DesdobraAux e = registro(15);
    e.Texto = transportadora("0", 5);
    const TReg_DesdobraAux s = abrir(e, "FROM_MRQ415", [&](TfDesdobraAux* d) {
        auto* bruto = ctl<TCurrencyEdit>(d, "ovtTransp_PesoBruto");
        auto* liquido = ctl<TCurrencyEdit>(d, "ovtTransp_PesoLiquido");
        bruto->SetValue(Currency::fromInteger(5));
        liquido->SetValue(Currency::fromInteger(6));
        liquido->setFocus();
        tecla(Qt::Key_F4);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), bruto);
        ctl(d, "ovtTransp_Valor")->setFocus();
        tecla(Qt::Key_Escape);
        EXPECT_TRUE(d->isVisible());
        bruto->SetValue(Currency::fromInteger(6));
        ctl(d, "ovtTransp_Valor")->setFocus();
        tecla(Qt::Key_Escape);
    });
    EXPECT_EQ(s.Confirmado, 0);
    EXPECT_EQ(textos(), QStringList({"O Peso Bruto informado está menor que o Peso Líquido",
                                     "O Peso Bruto informado está menor que o Peso Líquido"}));
}

TEST_F(DesdobraAuxTeste, CarrierLookupAndCnpjChecksOutsideTransfers) {
    mrqtest::execSql(
        "insert into carcid (cid_cidade, cid_nome, cid_uf, cid_cod_ibge) values (4106902, 'CURITIBA', 'PR', "
        "4106902)");
    mrqtest::execSql(
        "insert into cpacdf (cdf_cod_forn, cdf_razao, cdf_cnpj, cdf_inscricao, cdf_endereco, "
        "cdf_cidade, cdf_situacao) values (31, 'TRANSPORTES SUL', '11.222.333/0001-81', '123', 'RUA A', "
        "4106902, 0),"
        " (32, 'SEM CNPJ', '', '', '', 0, 0), (33, 'CNPJ RUIM', '11.222.333/0001-80', '', '', 0, 0)");
    // Found carrier: the page fills it and the city.
    TReg_DesdobraAux e = registro(15);
    e.Texto = transportadora("0", -1);
    TReg_DesdobraAux s = abrir(e, "", [&](TfDesdobraAux* d) {
        auto* codigo = ctl<QLineEdit>(d, "ovtTransp_Transp_Codigo");
        codigo->setFocus();
        codigo->selectAll();
        QTest::keyClicks(codigo, "31");
        tecla(Qt::Key_Return);
        EXPECT_EQ(ctl<QLineEdit>(d, "ovtTransp_Transp_Nome")->text(), "TRANSPORTES SUL");
        EXPECT_EQ(ctl<QLineEdit>(d, "ovtTransp_Transp_NomeCidade")->text(), "CURITIBA");
        EXPECT_EQ(ctl<QLineEdit>(d, "ovtTransp_Transp_UFCidade")->text(), "PR");
        ctl(d, "ovtTransp_PesoLiquido")->setFocus();
        tecla(Qt::Key_F4);
    });
    ASSERT_EQ(s.Confirmado, 1);
    EXPECT_EQ(Decode_DadosTransportadora(s.Texto).CodTransportadora, 31);
    EXPECT_EQ(Decode_DadosTransportadora(s.Texto).CNPJ_CPF, "11.222.333/0001-81");

    // Unknown code, no CNPJ in the register, and a CNPJ with wrong check digits.
    LimparTranscricao();
    Enfileirar(Resposta::Valor("N"));
    Enfileirar(Resposta::Valor(QString()));
    Enfileirar(Resposta::Valor(QString()));
    s = abrir(e, "", [&](TfDesdobraAux* d) {
        auto* codigo = ctl<QLineEdit>(d, "ovtTransp_Transp_Codigo");
        auto digita = [&](const char* t) {
            codigo->setFocus();
            codigo->selectAll();
            QTest::keyClicks(codigo, t);
            tecla(Qt::Key_Return);
        };
        digita("99");
        EXPECT_EQ(codigo->text(), "0");
        digita("32");
        codigo->setText("33");
        ctl<QLineEdit>(d, "ovtTransp_Transp_CNPJ")->setText("11.222.333/0001-80");
        ctl(d, "ovtTransp_PesoLiquido")->setFocus();
        tecla(Qt::Key_F4);
        EXPECT_EQ(QApplication::focusWidget(), codigo);
        codigo->setText("0");
        ctl(d, "ovtTransp_Valor")->setFocus();
        tecla(Qt::Key_Escape);
    });
    const QStringList t = textos();
    ASSERT_GE(t.size(), 3);
    EXPECT_EQ(t[0], "Transportadora não localizada, Cadastrar?");
    EXPECT_EQ(t[1],
              "A Transportadora infomada não possui a informação do CNPJ no seu cadastro.\r"
              "Revise o cadastro de Transportadora/Fornecedor.");
    EXPECT_EQ(t[2], "O CNPJ da transportadora não parece estar correto.");
}

// ---- credit pages --------------------------------------------------------------------------

TEST_F(DesdobraAuxTeste, CreditLimitPageShowsTheDebtAndItsAgreementDecidesTheLimitButton) {
    mrqtest::clearTables({"caremp"});
    mrqtest::execSql(
        "insert into caremp (emp_empresa, emp_razao, emp_calculo_limite_credito) values (12, 'CALCULA', 0), "
        "(13, 'NAO CALCULA', 1)");
    const struct {
        const char* chave;  // customer key (customer, agreement in four digits)
        bool botao;
        int tecla;
        int confirmado;
    } casos[] = {
        {"", true, Qt::Key_Return, 1},         // no customer: the button as designed
        {"450013", false, Qt::Key_Escape, 0},  // agreement that does not calculate the limit
        {"450012", true, Qt::Key_Return, 1},
        {"450099", true, Qt::Key_Escape, 0},  // agreement not found
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.chave);
        TReg_DesdobraAux e = registro(1);
        e.Texto = "300.00";
        e.Campos[0] = "100.00";
        e.Campos[1] = "50.00";
        e.Campos[2] = "25.50";
        e.Campos[3] = "-124.50";
        e.Campos[4] = c.chave;
        const TReg_DesdobraAux s = abrir(e, "", [&](TfDesdobraAux* d) {
            EXPECT_EQ(d->findChild<QStackedWidget*>("BookDesdobraAux")->currentWidget()->objectName(),
                      "TabLimiteCredito");
            const QStringList valores = {
                ctl<QLabel>(d, "lblVlrLimite")->text(),        ctl<QLabel>(d, "lblVlrCompraCAR")->text(),
                ctl<QLabel>(d, "lblVlrCompraCHE")->text(),     ctl<QLabel>(d, "lblSaldoDevedor")->text(),
                ctl<QLabel>(d, "lblValorNovaParcela")->text(), ctl<QLabel>(d, "lblVlrExcedido")->text()};
            EXPECT_EQ(valores, QStringList({"300.00", "100.00", "50.00", "175.50", "25.50", "-124.50"}));
            QWidget* botao = ctl(d, "ovbVerLimite1");
            EXPECT_EQ(botao->isVisible(), c.botao);
            EXPECT_EQ(botao->isEnabled(), c.botao);
            if (QString(c.chave) == "450012") foto(d, "desdobra_aux_limite_credito");
            tecla(c.tecla);
        });
        EXPECT_EQ(s.Confirmado, c.confirmado);
        EXPECT_EQ(s.Texto, "");
    }
}

// "Ver limite" on either page opens the purchase-limit module as the caller, with the customer key
// as its mode, whatever the user's rights to the module's program block.
TEST_F(DesdobraAuxTeste, SeeLimitOpensThePurchaseLimitModuleWithoutTheAccessCheck) {
    mrqtest::clearTables({"caremp"});
    mrqtest::execSql(
        "insert into caremp (emp_empresa, emp_razao, emp_calculo_limite_credito) values (12, 'CALCULA', 0)");
    const QString ini = mrqtest::lerPrograma("dk_cmyf.ini");
    mrqtest::escreverPrograma("dk_cmyf.ini", ini + "[Programas]\r\nmrq405p=0\r\n");
    Host_Configurar(mrqtest::programFolder());
    ParametrosHost::Definir(ParametroHost::FilialLogada, "7");
    const struct {
        std::uint8_t opcao;
        int campoChave;
        const char* botao;
    } casos[] = {{1, 4, "ovbVerLimite1"}, {2, 3, "ovbVerLimite"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.botao);
        LimparTranscricao();
        instala("mrq405p3", "modo=roteirizado\n");
        TReg_DesdobraAux e = registro(c.opcao);
        if (c.opcao == 1) {
            e.Texto = "300.00";
            e.Campos[0] = e.Campos[1] = e.Campos[2] = "0.00";
            e.Campos[3] = "-10.00";
        } else {
            e.Campos[0] = QDate::currentDate().toString("dd/MM/yyyy");
            e.Campos[1] = "10.00";
            e.Campos[4] = "0.00";
            e.Campos[5] = "0";
        }
        e.Campos[c.campoChave] = "450012";
        abrir(e, "", [&](TfDesdobraAux* d) {
            auto* botao = ctl<QPushButton>(d, c.botao);
            ASSERT_TRUE(botao->isVisible() && botao->isEnabled());
            QTest::mouseClick(botao, Qt::LeftButton);
            QCoreApplication::processEvents();
            d->close();
        });
        EXPECT_EQ(textos(), QStringList{}) << "no refusal of the program block";
        const QString log = mrqtest::lerPrograma("modulos.log");
        EXPECT_TRUE(
            log.startsWith("mrq405p3 roteirizado usuario=MARIA modo=450012 argumento= filial=7 opcao="))
            << log.toStdString();
    }
    mrqtest::escreverPrograma("dk_cmyf.ini", ini);
    Host_Configurar(mrqtest::programFolder());
}

namespace {
// A post-dated cheque of 150.00 with 50.00 covered by other means, good for up to 30 days from
// today; `diasLiberados` switches the supervisor release on.
TReg_DesdobraAux chequePre(const QString& diasLiberados) {
    TReg_DesdobraAux e;
    Init_Reg_DesdobraAux(e);
    e.Opcao = 2;
    e.Width = 600;
    e.Height = 430;
    e.Texto = "(41)3333-4444";
    e.Campos[0] = QDate::currentDate().addDays(30).toString("dd/MM/yyyy");
    e.Campos[1] = "150.00";
    e.Campos[4] = "50.00";
    e.Campos[5] = diasLiberados;
    return e;
}
}  // namespace

TEST_F(DesdobraAuxTeste, PostDatedChequeIsTypedFieldByFieldAndConfirmedByASecondEnterOnTheValue) {
    mrqtest::clearTables({"scbcad"});
    mrqtest::execSql("insert into scbcad values (341, 'BANCO ITAU', 0), (999, 'FECHADO', 1)");
    const TReg_DesdobraAux e = chequePre("0");
    const TReg_DesdobraAux s = abrir(e, "", [&](TfDesdobraAux* d) {
        EXPECT_EQ(d->findChild<QStackedWidget*>("BookDesdobraAux")->currentWidget()->objectName(),
                  "TabChequePre");
        auto* banco = ctl<QLineEdit>(d, "ovtBanco");
        ASSERT_EQ(QApplication::focusWidget(), banco);
        EXPECT_EQ(ctl<QLineEdit>(d, "ovtFone")->text(), "(41)3333-4444");
        EXPECT_EQ(ctl<QLineEdit>(d, "ovtDiasBom")->text(),
                  "29");  // the server's time of day is past midnight
        EXPECT_EQ(ctl<QLabel>(d, "lblSomaCheque")->text(), "200.00");
        // The totals are taken before the value is filled in.
        EXPECT_EQ(ctl<QLabel>(d, "lblFaltaInfoCheque")->text(), "Falta:");
        EXPECT_EQ(ctl<QLabel>(d, "lblFaltaCheque")->text(), "150.00");
        EXPECT_EQ(ctl<TCurrencyEdit>(d, "ovtValor")->Value(), Currency::fromInteger(150));
        EXPECT_FALSE(ctl(d, "ovbVerLimite")->isVisible());  // no customer key
        QTest::keyClicks(banco, "3x41");
        tecla(Qt::Key_Return);
        EXPECT_EQ(ctl<QLineEdit>(d, "ovtDBanco")->text(), "BANCO ITAU");
        ASSERT_EQ(QApplication::focusWidget(), ctl(d, "ovtCheque"));
        QTest::keyClicks(QApplication::focusWidget(), "12a34");
        EXPECT_EQ(ctl<QLineEdit>(d, "ovtCheque")->text(), "1234");
        tecla(Qt::Key_Return);  // to the telephone
        tecla(Qt::Key_Return);  // to the days
        ASSERT_EQ(QApplication::focusWidget(), ctl(d, "ovtDiasBom"));
        digitar(ctl<QLineEdit>(d, "ovtDiasBom"), "10");
        tecla(Qt::Key_Return);  // leaving the days sets the date
        EXPECT_EQ(ctl<QLineEdit>(d, "ovtDataBom")->text(),
                  QDate::currentDate().addDays(10).toString("dd/MM/yyyy"));
        tecla(Qt::Key_Return);
        auto* valor = ctl<TCurrencyEdit>(d, "ovtValor");
        ASSERT_EQ(QApplication::focusWidget(), valor);
        valor->selectAll();
        QTest::keyClicks(valor, "160");
        tecla(Qt::Key_Return);  // the first Enter shows the totals only
        EXPECT_EQ(ctl<QLabel>(d, "lblFaltaInfoCheque")->text(), "Diferença:");
        EXPECT_EQ(ctl<QLabel>(d, "lblFaltaCheque")->text(), "10.00");
        EXPECT_TRUE(d->isVisible());
        foto(d, "desdobra_aux_cheque_pre");
        tecla(Qt::Key_Return);
    });
    ASSERT_EQ(s.Confirmado, 1);
    EXPECT_EQ(s.Texto, "(41)3333-4444");
    EXPECT_EQ(s.Campos[0], QDate::currentDate().addDays(10).toString("dd/MM/yyyy"));
    EXPECT_EQ(s.Valor, Currency::fromInteger(160));
    EXPECT_EQ(s.Campos[3], "1234");
    EXPECT_EQ(s.Campos[5], "341");
    EXPECT_EQ(s.Campos[2], "");
    EXPECT_EQ(s.Campos[4], "");
}

TEST_F(DesdobraAuxTeste, PostDatedChequeRefusalsLeaveNothingConfirmed) {
    mrqtest::clearTables({"scbcad"});
    mrqtest::execSql("insert into scbcad values (341, 'BANCO ITAU', 0), (999, 'FECHADO', 1)");
    const QString alem = QDate::currentDate().addDays(40).toString("dd/MM/yyyy");
    const struct {
        const char* nome;
        const char* banco;
        const char* cheque;
        QString data;
        const char* valor;
        const char* liberados;  // days of the allowed term (0: no release)
        const char* quorPass;
        QString mensagem;  // empty: confirmed
    } casos[] = {
        {"inactive bank", "999", "1", "", "150", "0", "", "Selecione um Banco"},
        {"no cheque number", "341", "", "", "150", "0", "", "Falta informar Número do Cheque"},
        {"no date", "341", "1", "  /  /    ", "150", "0", "",
         "O campo Data Pré-Datado esta inválido com valor   /  /    . Informe uma data válida"},
        {"no value", "341", "1", "", "0", "0", "", "Falta informar Valor do Cheque"},
        {"release refused", "341", "1", alem, "150", "30", "modo=desassistido\n",
         "Processo completamente abortado"},
        {"no release needed", "341", "1", alem, "150", "0", "modo=desassistido\n", ""},
        {"release granted", "341", "1", alem, "150", "30",
         "modo=desassistido\ndesassistido=7|abc\nsenha.7=abc\n", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        LimparTranscricao();
        if (*c.quorPass) instala("QuorPass", c.quorPass);
        const bool recusa = !c.mensagem.isEmpty();
        const int avisos = QString(c.banco) == "999" ? 2 : recusa ? 1 : 0;
        for (int i = 0; i < avisos; ++i) Enfileirar(Resposta::Valor(QString()));
        const TReg_DesdobraAux s = abrir(chequePre(c.liberados), "", [&](TfDesdobraAux* d) {
            ctl<QLineEdit>(d, "ovtBanco")->setText(c.banco);
            ctl<QLineEdit>(d, "ovtCheque")->setText(c.cheque);
            if (!c.data.isEmpty()) ctl<QLineEdit>(d, "ovtDataBom")->setText(c.data);
            auto* valor = ctl<TCurrencyEdit>(d, "ovtValor");
            valor->setFocus();
            valor->selectAll();
            QTest::keyClicks(valor, c.valor);
            QTest::keyClick(valor, Qt::Key_Return);
            QTest::keyClick(valor, Qt::Key_Return);
            QCoreApplication::processEvents();
            if (!recusa) return;
            EXPECT_TRUE(d->isVisible());
            // Closing the window now answers nothing: the refused confirmation does not stand.
            d->close();
        });
        EXPECT_EQ(textos().value(0), c.mensagem);
        EXPECT_EQ(s.Confirmado, recusa ? 0 : 1);
        EXPECT_EQ(s.Campos[5], recusa ? "" : c.banco);
        if (QString(c.liberados) == "30") {
            EXPECT_TRUE(
                mrqtest::lerPrograma("QuorPass.log")
                    .contains("Pass_TipoSenha=1@*@Pass_MsgUsuario=Dias do cheque pré-datado maior que "
                              "especificado@*@"));
        }
    }
}

// ---- continuous use and dependents ---------------------------------------------------------

TEST(DesdobraAuxDias, DaysCoveredByThePacksSoldAreAtLeastOne) {
    const struct {
        const char *embalagens, *porEmbalagem, *dose;
        std::int64_t dias;
    } casos[] = {
        {"3", "30", "2", 45}, {"3", "30", "30", 3},  // a dose of one pack a day: one day a pack, not one day
                                                     // in all
        {"1", "30", "45", 1}, {"2", "30", "0.5", 120}, {"1", "10", "3", 3}, {"1", "30", "0", 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.embalagens) + " x " + c.porEmbalagem + " / " + c.dose);
        EXPECT_EQ(DesdobraAux::DiasCobertos(*Currency::parse(QString(c.embalagens)),
                                            *Currency::parse(QString(c.porEmbalagem)),
                                            *Currency::parse(QString(c.dose))),
                  c.dias);
    }
}

TEST_F(DesdobraAuxTeste, ContinuousUseWorksOutTheEndDateFromTheDailyDose) {
    const struct {
        const char* dose;
        const char* termino;  // typed over the computed date when set
        QString mensagem;
        QString fim = "15/04/2024";  // the end date computed
    } casos[] = {
        {"2", nullptr, ""},
        // Half a tablet a day is a dose: 90 units last 180 days.
        {"0,5", nullptr, "", "28/08/2024"},
        {"0", "15/04/2024", "Falta informar Quantidade Diária"},
        {"2", "  /  /    ", "Falta informar Data do Término"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.dose) + "/" + (c.termino ? c.termino : "-"));
        LimparTranscricao();
        const bool recusa = !c.mensagem.isEmpty();
        if (recusa) Enfileirar(Resposta::Valor(QString()));
        TReg_DesdobraAux e = registro(5);
        e.Texto = "3";
        e.Campos[0] = "30";
        e.Campos[1] = "0";
        e.Campos[3] = "01/03/2024";
        e.Campos[4] = "123 - LOSARTANA 50MG";
        e.Campos[5] = "0";
        const TReg_DesdobraAux s = abrir(e, "", [&](TfDesdobraAux* d) {
            EXPECT_EQ(d->windowTitle(), "Medicamento de uso Continuo");
            EXPECT_EQ(ctl<QLabel>(d, "lblProd")->text(), "123 - LOSARTANA 50MG");
            EXPECT_TRUE(ctl(d, "lblLancarPosVenda")->isVisible());
            auto* dose = ctl<TCurrencyEdit>(d, "ovtQtdeDiaria");
            ASSERT_EQ(QApplication::focusWidget(), dose);
            dose->selectAll();
            QTest::keyClicks(dose, c.dose);
            tecla(Qt::Key_Return);
            auto* termino = ctl<QLineEdit>(d, "ovtdtTermino");
            if (!c.termino) {
                EXPECT_EQ(termino->text(), c.fim);
                EXPECT_EQ(QApplication::focusWidget(), termino);
                if (c.fim == "15/04/2024") foto(d, "desdobra_aux_uso_continuo");
            } else {
                termino->setFocus();
                termino->setText(c.termino);
            }
            tecla(Qt::Key_Return);
            QCoreApplication::processEvents();
            if (recusa) {
                EXPECT_TRUE(d->isVisible());
                d->close();  // the refused confirmation does not stand
            }
        });
        EXPECT_EQ(textos().value(0), c.mensagem);
        EXPECT_EQ(s.Confirmado, recusa ? 0 : 1);
        EXPECT_EQ(s.Texto, recusa ? "" : QString(c.dose).replace(',', '.'));
        EXPECT_EQ(s.Campos[0], recusa ? "" : c.fim);
    }
}

TEST_F(DesdobraAuxTeste, DependentIsChosenByDigitOrAsteriskAndAnEntryWithoutNameIsRefused) {
    complemento.Dependentes = {"JOAO", "", "ANA - MARIA"};
    const struct {
        const char* nome;
        const char* teclas;  // typed before Enter
        int confirmado;
        const char* indice;
        const char* dependente;
        bool recusa;
    } casos[] = {
        {"preselected", "", 1, "2", "ANA - MARIA", false},
        {"asterisk", "*", 1, "0", "JOAO", false},
        {"entry without name", "1", 1, "", "", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        LimparTranscricao();
        if (c.recusa) Enfileirar(Resposta::Valor(QString()));
        TReg_DesdobraAux e = registro(6);
        e.Campos[0] = "ANA - MARIA";
        const TReg_DesdobraAux s = abrir(e, "", [&](TfDesdobraAux* d) {
            EXPECT_EQ(d->windowTitle(), "Dependentes/Autorizadas");
            auto* grupo = ctl<QGroupBox>(d, "rgDependentes");
            const QList<QRadioButton*> entradas = grupo->findChildren<QRadioButton*>();
            ASSERT_EQ(entradas.size(), 9);
            EXPECT_EQ(entradas[2]->text(), "&2 - ANA - MARIA");
            EXPECT_TRUE(entradas[2]->isChecked());
            if (QString(c.nome) == "preselected") foto(d, "desdobra_aux_dependentes");
            if (*c.teclas) QTest::keyClicks(QApplication::focusWidget(), c.teclas);
            tecla(Qt::Key_Return);
            if (c.recusa) {
                EXPECT_TRUE(d->isVisible());
                for (QRadioButton* b : entradas) EXPECT_FALSE(b->isChecked());
                tecla(Qt::Key_Return);  // nothing chosen: the sale goes on without a dependent
            }
        });
        EXPECT_EQ(textos().value(0), c.recusa ? "O Dependente selecionado está inválido" : "");
        EXPECT_EQ(s.Confirmado, c.confirmado);
        EXPECT_EQ(s.Texto, c.indice);
        EXPECT_EQ(s.Campos[0], c.dependente);
    }
    // Esc answers nothing; more names than nine show them all, the later ones without a digit key.
    QStringList doze;
    for (int i = 0; i < 12; ++i) doze << QString("NOME %1").arg(i);
    complemento.Dependentes = doze;
    const TReg_DesdobraAux s = abrir(registro(6), "", [&](TfDesdobraAux* d) {
        const QList<QRadioButton*> entradas = ctl(d, "rgDependentes")->findChildren<QRadioButton*>();
        ASSERT_EQ(entradas.size(), 12);
        EXPECT_EQ(entradas[11]->text(), "11 - NOME 11");
        EXPECT_TRUE(entradas[0]->isChecked());
        tecla(Qt::Key_Escape);
    });
    EXPECT_EQ(s.Confirmado, 0);
    EXPECT_EQ(s.Texto, "");
}

// ---- delivery branch and consumer address --------------------------------------------------

TEST_F(DesdobraAuxTeste, DeliveryBranchIsChosenFromTheCentralisingBranches) {
    ParametrosHost::Definir(ParametroHost::ListaFiliais, "001 - MATRIZ\n002 - CAMPINAS\n003 - SANTOS");
    const struct {
        const char* preselecao;
        int tecla;
        const char* resposta;
        int confirmado;
    } casos[] = {
        {"002", Qt::Key_Return, "002", 1},
        {"009", Qt::Key_Return, "001", 1},  // no such line: the first stays
        {"003", Qt::Key_Escape, "", 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.preselecao);
        TReg_DesdobraAux e = registro(11);
        e.Texto = c.preselecao;
        const TReg_DesdobraAux s = abrir(e, "", [&](TfDesdobraAux* d) {
            EXPECT_EQ(d->windowTitle(), "Filial de destino tele-entrega");
            auto* box = ctl<QComboBox>(d, "BoxFGCentralizadora");
            EXPECT_EQ(box->count(), 3);
            EXPECT_EQ(QApplication::focusWidget(), box);
            if (QString(c.preselecao) == "002") {
                EXPECT_EQ(box->currentText(), "002 - CAMPINAS");
                foto(d, "desdobra_aux_filial_tele_entrega");
            }
            tecla(c.tecla);
        });
        EXPECT_EQ(s.Confirmado, c.confirmado);
        EXPECT_EQ(s.Texto, c.resposta);
    }
    ParametrosHost::Definir(ParametroHost::ListaFiliais, "");
}

TEST_F(DesdobraAuxTeste, ConsumerAddressNeedsStreetAndNumberAndMayBeDeclinedOnlyWhenAllowed) {
    const QString paf =
        "É necessário informar o endereço do consumidor utilizado nas vendas, de acordo com o\n"
        "Ato Cotepe/ICMS Nº 6, de 14 de Abril de 2008 que implementa o PAF-ECF.";
    const struct {
        const char* nome;
        const char* numero;
        const char* uf;
        bool popular, recusar;  // Farmácia Popular sale; F12 with the decline allowed
        QString mensagem;
        int confirmado;
        const char* rua;  // answered street
    } casos[] = {
        {"complete", " 12 ", "PR", false, false, "", 1, "RUA DAS FLORES"},
        {"no number", "", "PR", false, false, paf, 0, ""},
        {"no number in SP", "", "sp", false, false,
         "É necessário informar o endereço do consumidor, utilizado na exportação de dados para a Nota "
         "Fiscal Paulista",
         0, ""},
        {"no number, Farmácia Popular", "", "SP", true, false,
         "É necessário informar o endereço do consumidor utilizado nas vendas Farmácia Popular.", 0, ""},
        {"declined", "", "PR", false, true, "", 1, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        LimparTranscricao();
        ParametrosHost::Definir(ParametroHost::UFFilialLogada, c.uf);
        complemento.ExigeDocumentoConsumidor = c.recusar;
        complemento.VendaFarmaciaPopular = c.popular;
        if (!c.mensagem.isEmpty()) Enfileirar(Resposta::Valor(QString()));
        TReg_DesdobraAux e = registro(13);
        e.Campos[0] = " RUA DAS FLORES ";
        e.Campos[2] = " FUNDOS ";
        const TReg_DesdobraAux s = abrir(e, "", [&](TfDesdobraAux* d) {
            auto* rua = ctl<QLineEdit>(d, "ovtEndCli_Logradouro");
            ASSERT_EQ(QApplication::focusWidget(), rua);
            EXPECT_EQ(ctl(d, "ovbInfoENDCLI_NaoInfo")->isEnabled(), c.recusar);
            tecla(Qt::Key_F12);  // does nothing while the decline is not allowed
            if (c.recusar) return;
            tecla(Qt::Key_Return);
            QTest::keyClicks(QApplication::focusWidget(), c.numero);
            if (QString(c.nome) == "complete") foto(d, "desdobra_aux_endereco_cliente");
            tecla(Qt::Key_Return);
            tecla(Qt::Key_Return);  // on the complement: confirm
            QCoreApplication::processEvents();
            if (c.confirmado) return;
            EXPECT_TRUE(d->isVisible());
            rua->setFocus();
            tecla(Qt::Key_Escape);
        });
        EXPECT_EQ(textos().value(0), c.mensagem);
        EXPECT_EQ(s.Confirmado, c.confirmado);
        EXPECT_EQ(s.Campos[0], c.rua);
        EXPECT_EQ(s.Campos[1], c.confirmado && !c.recusar ? "12" : "");
        EXPECT_EQ(s.Campos[2], c.confirmado && !c.recusar ? "FUNDOS" : "");
    }
}

TEST_F(DesdobraAuxTeste, ConsumerDocumentIsCheckedByItsKindAndMayBeDeclinedOnlyForAPerson) {
    const QString nfp =
        "Conforme definição da Nota Fiscal Paulista a informação do CNPJ para cliente Pessoa "
        "Jurídica é obrigatória, sendo facultativo somente para cliente Pessoa Física. Por favor, "
        "informe o CNPJ do consumidor";
    const struct {
        const char* nome;
        const char* documento;  // given by the caller
        const char* digitado;   // typed over it ("" keeps it)
        bool recusar;           // F12 with the decline allowed
        QStringList mensagens;
        int confirmado;
        const char* resposta;
    } casos[] = {
        {"company shown", "11.222.333/0001-81", "", false, {}, 1, "11.222.333/0001-81"},
        {"person typed", "", "52998224725", false, {}, 1, "529.982.247-25"},
        {"ten digits", "", "5299822472", false, {"Informe corretamente o CPF/CNPJ para prosseguir"}, 0, ""},
        {"wrong check digit",
         "",
         "52998224724",
         false,
         {"O número do documento informado não corresponde a um CPF/CNPJ válido"},
         0,
         ""},
        {"person declines", "", "", true, {}, 1, "NAO_INF"},
        {"company may not decline", "11.222.333/0001-81", "", true, {nfp}, 0, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        LimparTranscricao();
        complemento.ExigeDocumentoConsumidor = c.recusar;
        for (int i = 0; i < c.mensagens.size(); ++i) Enfileirar(Resposta::Valor(QString()));
        TReg_DesdobraAux e = registro(12);
        e.Texto = "CPF/CNPJ na nota";
        e.Campos[0] = "Nota Fiscal Paulista";
        e.Campos[1] = c.documento;
        const TReg_DesdobraAux s = abrir(e, "", [&](TfDesdobraAux* d) {
            EXPECT_EQ(d->windowTitle(), "Nota Fiscal Paulista");
            auto* edit = ctl<QLineEdit>(d, "ovtCPF_CNPJ");
            ASSERT_EQ(QApplication::focusWidget(), edit);
            const bool empresa = QString(c.documento).size() > 0;
            EXPECT_EQ(ctl<QCheckBox>(d, "chInformar_CNPJ")->isChecked(), empresa);
            EXPECT_EQ(ctl<QCheckBox>(d, "chInformar_CPF")->isChecked(), !empresa);
            EXPECT_EQ(ctl(d, "ovbInfoCPFCNPJ_NaoInfo")->isEnabled(), c.recusar);
            if (empresa) {
                EXPECT_EQ(edit->text(), c.documento);
                foto(d, "desdobra_aux_cpf_cnpj");
            }
            if (*c.digitado) {
                edit->setCursorPosition(0);
                QTest::keyClicks(edit, c.digitado);
            }
            tecla(c.recusar ? Qt::Key_F12 : Qt::Key_Return);
            QCoreApplication::processEvents();
            if (c.confirmado) return;
            EXPECT_TRUE(d->isVisible());
            tecla(Qt::Key_Escape);
        });
        EXPECT_EQ(textos(), c.mensagens);
        EXPECT_EQ(s.Confirmado, c.confirmado);
        EXPECT_EQ(s.Campos[1], c.resposta);
    }
    // Switching to a person clears the document and takes the person's mask.
    complemento.ExigeDocumentoConsumidor = false;
    TReg_DesdobraAux e = registro(12);
    e.Campos[1] = "11.222.333/0001-81";
    abrir(e, "", [&](TfDesdobraAux* d) {
        QTest::mouseClick(ctl<QCheckBox>(d, "chInformar_CPF"), Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_FALSE(ctl<QCheckBox>(d, "chInformar_CNPJ")->isChecked());
        EXPECT_EQ(ctl<QLineEdit>(d, "ovtCPF_CNPJ")->text(), "..-");
        tecla(Qt::Key_Escape);
    });
}

// ---- lot pages -----------------------------------------------------------------------------

TEST_F(DesdobraAuxTeste, ExitLotIsChosenFromTheListOfLotsInStock) {
    Enfileirar(Resposta::Valor(QString()));
    TReg_DesdobraAux e = registro(10);
    e.Texto = "Selecione o lote de saída do produto";
    e.Campos[0] = "7";
    e.Campos[1] = "123 - DIPIRONA 500MG";
    e.Campos[2] = "L-ANTIGO";
    e.Campos[4] = "Quantidade a Transferir: ";
    const TReg_DesdobraAux s = abrir(
        e, "FROM_MRQ415",
        [&](TfDesdobraAux* d) {
            auto* lista = ctl<QTreeWidget>(d, "viewLote_Lotes");
            ASSERT_EQ(lista->topLevelItemCount(), 2);  // the lot without stock is left out
            EXPECT_EQ(lista->currentItem()->text(0), "L-ANTIGO");
            EXPECT_EQ(lista->currentItem()->text(1), "03/2026");
            EXPECT_FALSE(ctl(d, "ovtLote_Numero")->isVisible());
            foto(d, "desdobra_lote_saida");
            tecla(Qt::Key_Return);  // 6 in stock do not cover 7
            EXPECT_TRUE(d->isVisible());
            QTest::keyClick(lista, Qt::Key_Down);
            tecla(Qt::Key_Return);
        },
        lotes(), true);
    ASSERT_EQ(s.Confirmado, 1);
    EXPECT_EQ(textos(),
              QStringList{"A quantidade do lote não atende totalmente à quantidade de saída. Informe outro "
                          "lote ou \"particione\" a saída deste produto em lotes diferentes"});
    EXPECT_EQ(s.Campos[2], "L-NOVO");
    EXPECT_EQ(s.Campos[3], "01/09/2027");
    EXPECT_EQ(s.Campos[8], "");
    EXPECT_EQ(s.Campos[4], "");
}

TEST_F(DesdobraAuxTeste, EntryLotExpiryIsCheckedAgainstTenYearsBeforeTheServerDate) {
    const QDate hoje =
        QDate::fromString(mrqtest::queryValue("select date_format(curdate(), '%d/%m/%Y')"), "dd/MM/yyyy");
    const QDate limite = QDate(hoje.year(), hoje.month(), 1).addYears(-10);
    const QString hojeTxt = hoje.toString("dd/MM/yyyy");
    const struct {
        const char* nome;
        QString lote, vcto, mensagem;
    } casos[] = {
        {"no lot", "", "05/2030", "Informe o lote de entrada do produto"},
        {"no expiry", "ab12", "13/2030", "Informe o vencimento do lote"},
        {"month before the limit", "ab12", limite.addMonths(-1).toString("MM/yyyy"),
         QString("A data de vencimento informada %1 é inferior a data atual %2 menos 10 anos")
             .arg(limite.addMonths(-1).toString("dd/MM/yyyy"), hojeTxt)},
        {"the limit's month", "ab12", limite.toString("MM/yyyy"), ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        LimparTranscricao();
        if (!c.mensagem.isEmpty()) Enfileirar(Resposta::Valor(QString()));
        TReg_DesdobraAux e = registro(10);
        e.Texto = "Informe o lote de entrada do produto";
        e.Campos[0] = "4";
        e.Campos[5] = "LOTE_ENTRADA";
        const TReg_DesdobraAux s = abrir(
            e, "FROM_MRQ415",
            [&](TfDesdobraAux* d) {
                EXPECT_FALSE(ctl(d, "viewLote_Lotes")->isVisible());
                auto* numero = ctl<QLineEdit>(d, "ovtLote_Numero");
                EXPECT_EQ(QApplication::focusWidget(), numero);
                QTest::keyClicks(numero, c.lote);
                tecla(Qt::Key_Return);
                auto* vcto = ctl<QLineEdit>(d, "ovtLote_Vcto");
                EXPECT_EQ(QApplication::focusWidget(), vcto);
                vcto->setCursorPosition(0);
                QTest::keyClicks(vcto, QString(c.vcto).remove('/'));
                EXPECT_EQ(vcto->text(), c.vcto);
                if (QString(c.nome) == "the limit's month") foto(d, "desdobra_lote_entrada");
                tecla(Qt::Key_Return);
                if (!c.mensagem.isEmpty()) {
                    numero->setFocus();
                    tecla(Qt::Key_Escape);
                }
            },
            QString(), true);
        if (c.mensagem.isEmpty()) {
            EXPECT_EQ(s.Confirmado, 1);
            EXPECT_EQ(s.Campos[2], "AB12");
            EXPECT_EQ(s.Campos[3], "01/" + c.vcto);
            EXPECT_TRUE(textos().isEmpty());
        } else {
            EXPECT_EQ(s.Confirmado, 0);
            EXPECT_EQ(textos(), QStringList{c.mensagem});
        }
    }
}

TEST_F(DesdobraAuxTeste, SplitOverLotsWaitsForF4OnceTheQuantitiesAddUp) {
    TReg_DesdobraAux e = registro(16);
    e.Texto = "Selecione o lote de saída do produto";
    e.Campos[0] = "10";
    e.Campos[1] = "123 - DIPIRONA 500MG";
    e.Campos[4] = "Quantidade de Saída: ";
    // A: letters, above the stock, then 6; B: 5 (one too many), then 4 adds up and F4 closes.
    for (const char* r : {"abc", "", "7", "", "6", "", "5", "4"}) Enfileirar(Resposta::Valor(r));
    const TReg_DesdobraAux s = abrir(
        e, "FROM_MRQ415",
        [&](TfDesdobraAux* d) {
            auto* lista = ctl<QTreeWidget>(d, "viewMultLote_Lotes");
            auto* saldo = ctl<QLabel>(d, "lblMultLote_Saldo");
            ASSERT_EQ(lista->topLevelItemCount(), 2);
            EXPECT_EQ(saldo->text(), "Faltando: 10");
            tecla(Qt::Key_Return);
            tecla(Qt::Key_Return);
            EXPECT_EQ(lista->topLevelItem(0)->text(3), "0");
            tecla(Qt::Key_Return);
            EXPECT_EQ(saldo->text(), "Faltando: 4");
            foto(d, "desdobra_multiplos_lotes");
            tecla(Qt::Key_F4);  // not yet: the difference is shown
            EXPECT_TRUE(d->isVisible());
            QTest::keyClick(lista, Qt::Key_Down);
            tecla(Qt::Key_Return);
            EXPECT_EQ(saldo->text(), "Sobrando: 1");
            tecla(Qt::Key_Return);
            QCoreApplication::processEvents();
            EXPECT_EQ(saldo->text(), "OK");
            EXPECT_TRUE(d->isVisible()) << "the page says F4 and waits for it";
            tecla(Qt::Key_F4);
        },
        lotes(), true);
    ASSERT_EQ(s.Confirmado, 1);
    const QStringList t = textos();
    ASSERT_EQ(t.size(), 8);
    EXPECT_EQ(t[0], "Informe a quantidade para o lote \"L-ANTIGO\"");
    EXPECT_EQ(t[1], "Informe somente números (quantidade)");
    EXPECT_EQ(t[3], "Quantidade não disponível para o lote \"L-ANTIGO\"");
    EXPECT_EQ(t[5], "A soma de quantidades informadas para cada lote difere da quantidade total a desdobrar");
    ASSERT_EQ(TClass_Lote::Get_QtdeLotesString(s.Texto), 2);
    QString lote, reg;
    QDate fab, val;
    std::int32_t q = 0;
    TClass_Lote::Get_LoteString(s.Texto, 1, lote, fab, val, q, reg);
    EXPECT_EQ(lote, "L-NOVO");
    EXPECT_EQ(q, 4);
    EXPECT_EQ(val, QDate(2027, 9, 1));
    EXPECT_EQ(reg, "1003");
}

TEST_F(DesdobraAuxTeste, SplitOfZeroPassesAtOnceAndEscCancels) {
    TReg_DesdobraAux e = registro(16);
    e.Campos[0] = "0";
    TReg_DesdobraAux s = abrir(
        e, "",
        [&](TfDesdobraAux* d) {
            EXPECT_EQ(ctl<QLabel>(d, "lblMultLote_Saldo")->text(), "OK");
            tecla(Qt::Key_F4);
        },
        lotes(), true);
    EXPECT_EQ(s.Confirmado, 1);
    e.Campos[0] = "3";
    s = abrir(
        e, "", [&](TfDesdobraAux*) { tecla(Qt::Key_Escape); }, lotes(), true);
    EXPECT_EQ(s.Confirmado, 0);
    EXPECT_EQ(s.Texto, "");
}

TEST_F(DesdobraAuxTeste, SkippingAnOlderLotAsksTheSupervisor) {
    // The password library's stand-in answers unattended: a configured supervisor or nobody.
    const struct {
        const char* nome;
        const char* resposta;  // to the question
        const char* quorPass;
        int confirmado;
        QString erro;
    } casos[] = {
        {"declined", "N", "modo=desassistido\ndesassistido=7|abc\nsenha.7=abc\n", 0, ""},
        {"release refused", "S", "modo=desassistido\n", 0, "Processo completamente abortado"},
        {"wrong password", "S", "modo=desassistido\ndesassistido=7|xyz\nsenha.7=abc\n", 0,
         "Processo completamente abortado"},
        {"release granted", "S", "modo=desassistido\ndesassistido=7|abc\nsenha.7=abc\n", 1, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        LimparTranscricao();
        liberouLoteAntigo = false;
        instala("QuorPass", c.quorPass);
        Enfileirar(Resposta::Valor(c.resposta));
        if (!c.erro.isEmpty()) Enfileirar(Resposta::Valor(QString()));
        TReg_DesdobraAux e = registro(10);
        e.Campos[0] = "2";
        e.Campos[6] = " DISPENSAR_LOTES_ANTIGOS ";
        e.LiberaLotesAntigos = 1;
        const TReg_DesdobraAux s = abrir(
            e, "FROM_MRQ415",
            [&](TfDesdobraAux* d) {
                QTest::keyClick(ctl(d, "viewLote_Lotes"), Qt::Key_Down);
                tecla(Qt::Key_Return);
                if (c.confirmado == 0) tecla(Qt::Key_Escape);
            },
            lotes(), true);
        EXPECT_EQ(s.Confirmado, c.confirmado);
        QStringList pedidos;
        for (const QString& l : mrqtest::lerPrograma("QuorPass.log").split('\n'))
            if (l.startsWith("<- ")) pedidos << l.mid(3);
        if (QString(c.resposta) == "S") {
            ASSERT_EQ(pedidos.size(), 1);
            EXPECT_EQ(pedidos[0],
                      "Pass_Comando=Pass_Comando_Validar_Liberacao@*@Pass_Filial=7@*@Pass_TipoSenha=5@*@"
                      "Pass_MsgUsuario=Informe senha liberação de estoque@*@Pass_SenhaValidate=@*@"
                      "Pass_FTabela=4@*@");
        } else {
            EXPECT_TRUE(pedidos.isEmpty());
        }
        const QStringList t = textos();
        ASSERT_GE(t.size(), 1);
        EXPECT_EQ(t[0], "Existem lotes mais antigos no estoque. Confirma dispensa do lote selecionado?");
        if (!c.erro.isEmpty()) {
            EXPECT_EQ(t.value(1), c.erro);
        }
        EXPECT_EQ(liberouLoteAntigo, c.confirmado == 1);
        EXPECT_EQ(s.Campos[4], c.confirmado ? "USOUSENHALIBERACAO" : "");
    }
    // The oldest lot needs no release; the earlier release still marks the choices of its note,
    // and no longer once that note is over.
    TReg_DesdobraAux e = registro(10);
    e.Campos[0] = "2";
    e.Campos[6] = "DISPENSAR_LOTES_ANTIGOS";
    e.LiberaLotesAntigos = 1;
    for (const bool mesmaNota : {true, false}) {
        SCOPED_TRACE(mesmaNota ? "same note" : "next note");
        if (!mesmaNota) liberouLoteAntigo = false;
        const TReg_DesdobraAux s = abrir(
            e, "", [&](TfDesdobraAux*) { tecla(Qt::Key_Return); }, lotes(), true);
        EXPECT_EQ(s.Confirmado, 1);
        EXPECT_EQ(s.Campos[2], "L-ANTIGO");
        EXPECT_EQ(s.Campos[4], mesmaNota ? "USOUSENHALIBERACAO" : "");
    }
}

TEST_F(DesdobraAuxTeste, UnknownCarrierOpensTheSupplierRegisterWithTheCallersUserAndBranch) {
    // "S" opens the register once, "N" leaves it closed.
    for (const char* resposta : {"S", "N"}) {
        SCOPED_TRACE(resposta);
        LimparTranscricao();
        instala("hoz405p", "modo=roteirizado\n");
        Enfileirar(Resposta::Valor(resposta));
        TReg_DesdobraAux e = registro(15);
        e.Texto = transportadora("0", -1);
        const TReg_DesdobraAux s = abrir(e, "", [&](TfDesdobraAux* d) {
            auto* codigo = ctl<QLineEdit>(d, "ovtTransp_Transp_Codigo");
            digitar(codigo, "99");
            tecla(Qt::Key_Return);
            EXPECT_EQ(codigo->text(), "0");
            EXPECT_EQ(QApplication::focusWidget(), codigo);
            ctl(d, "ovtTransp_Valor")->setFocus();
            tecla(Qt::Key_Escape);
        });
        EXPECT_EQ(s.Confirmado, 0);
        EXPECT_EQ(textos().value(0), "Transportadora não localizada, Cadastrar?");
        const QString log = mrqtest::lerPrograma("modulos.log");
        if (QString(resposta) == "S") {
            EXPECT_EQ(log.count("hoz405p roteirizado"), 1) << log.toStdString();
            EXPECT_TRUE(log.startsWith("hoz405p roteirizado usuario=MARIA modo= argumento= filial=7"))
                << log.toStdString();
        } else {
            EXPECT_EQ(log, "");
        }
    }
}

// ---- message pages -------------------------------------------------------------------------

TEST_F(DesdobraAuxTeste, MessagePagesShowTheTextOnOneLineAndCloseOnEnterOrEsc) {
    const struct {
        int opcao;
        const char* titulo;
        const char* texto;
        const char* mostrado;
        int tecla;
    } casos[] = {
        {8, "Mensagem para o Item", "  A\r\nB \n", "A  B", Qt::Key_Return},
        {3, "Mensagem para o Cliente", "CLIENTE EM DIA", "CLIENTE EM DIA", Qt::Key_Escape},
        {4, "Mensagem para o Convênio", "", "", Qt::Key_Return},
        {29, "Informação Complementar - NF-e", "\rINFO", "INFO", Qt::Key_Escape},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.opcao);
        TReg_DesdobraAux e = registro(static_cast<std::uint8_t>(c.opcao));
        e.Texto = QString::fromUtf8(c.texto);
        const TReg_DesdobraAux s = abrir(e, "", [&](TfDesdobraAux* d) {
            EXPECT_EQ(d->findChild<QStackedWidget*>("BookDesdobraAux")->currentWidget()->objectName(),
                      "TabMsg");
            EXPECT_EQ(d->windowTitle(), QString::fromUtf8(c.titulo));
            auto* memo = ctl<QPlainTextEdit>(d, "ovmMsg");
            EXPECT_EQ(memo->toPlainText(), QString::fromUtf8(c.mostrado));
            EXPECT_TRUE(memo->isReadOnly());
            if (c.opcao == 8) foto(d, "desdobra_aux_mensagem_item");
            QTest::keyClick(memo, static_cast<Qt::Key>(c.tecla));
        });
        EXPECT_EQ(s.Confirmado, 0);
    }
}

TEST_F(DesdobraAuxTeste, ItemMessageAndInstalmentPagesShowAndCloseWithoutAnswer) {
    // Option 23 shows the item message held by the dialog, one piece per line; option 9 the
    // instalment list as designed. Both close on Enter or Esc with nothing confirmed.
    complemento.MensagemItem = " LINHA 1@@_@@LINHA 2@@_@@@@_@@FIM";
    const struct {
        int opcao;
        const char* pagina;
        const char* titulo;
        int tecla;
    } casos[] = {
        {23, "TabMsg", "Mensagem para o Item", Qt::Key_Return},
        {9, "TabMsgJuroVenda", "Desdobramento do[s] titulo[s]", Qt::Key_Escape},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.opcao);
        TReg_DesdobraAux e = registro(static_cast<std::uint8_t>(c.opcao));
        e.Texto = "NAO MOSTRAR";
        const TReg_DesdobraAux s = abrir(e, "", [&](TfDesdobraAux* d) {
            EXPECT_EQ(d->findChild<QStackedWidget*>("BookDesdobraAux")->currentWidget()->objectName(),
                      c.pagina);
            EXPECT_EQ(d->windowTitle(), QString::fromUtf8(c.titulo));
            QWidget* foco = nullptr;
            if (c.opcao == 23) {
                auto* memo = ctl<QPlainTextEdit>(d, "ovmMsg");
                EXPECT_EQ(memo->toPlainText(), " LINHA 1\nLINHA 2\n\nFIM");
                foco = memo;
                foto(d, "desdobra_aux_mensagem_item_23");
            } else {
                auto* lista = ctl<QTreeWidget>(d, "ViewParcelas");
                const QStringList colunas = {lista->headerItem()->text(0), lista->headerItem()->text(1),
                                             lista->headerItem()->text(2)};
                EXPECT_EQ(colunas, QStringList({"Parcela", "Valor", "Valor c/ Juros"}));
                EXPECT_EQ(lista->topLevelItemCount(), 0);
                EXPECT_EQ(ctl<QLabel>(d, "lblSomaTitulos")->text(), "0.00");
                EXPECT_TRUE(ctl<QLabel>(d, "lblSomaPagar")->isVisible());
                foco = lista;
                foto(d, "desdobra_aux_juro_venda");
            }
            QTest::keyClick(foco, static_cast<Qt::Key>(c.tecla));
        });
        EXPECT_EQ(s.Confirmado, 0);
        EXPECT_EQ(s.Texto, "");
    }
}

// ---- loss reason ---------------------------------------------------------------------------

TEST_F(DesdobraAuxTeste, LossReasonAnswersItsPositionInTheTableWhateverWasOffered) {
    const QString interrompido =
        "Não foi possivel identificar o motivo da perda. O processo será interrompido!";
    const struct {
        const char* nome;
        const char* sim;
        int descidas;
        int tecla;
        int oferecidos;
        QString resposta;
    } casos[] = {
        {"third reason preselected", "", 0, Qt::Key_Return, 11, "2"},
        {"marked only, still Vencimento", "Sim", 0, Qt::Key_Return, 10, "2"},
        {"Outros without the filter", "", 6, Qt::Key_Return, 11, "8"},
        {"manufacturer recall listed after Outros", "", 7, Qt::Key_Return, 11, "9"},
        {"manufacturer recall without Outros", "Sim", 6, Qt::Key_Return, 10, "9"},
        {"Esc interrupts", "", 1, Qt::Key_Escape, 11, interrompido},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TReg_DesdobraAux e = registro(OpcaoDesdobraAux::MotivoPerda);
        e.Width = 500;
        e.Height = 340;
        e.Texto = "7891000100103";
        e.Campos[0] = "DIPIRONA 500MG CX 20";
        e.Campos[1] = "3";
        e.Campos[2] = QString::fromLatin1(c.sim);
        const TReg_DesdobraAux s = abrir(e, "FROM_MRQ415", [&](TfDesdobraAux* d) {
            EXPECT_EQ(d->findChild<QStackedWidget*>("BookDesdobraAux")->currentWidget()->objectName(),
                      "TabMotivoPerda");
            auto* box = ctl<QComboBox>(d, "boxMotivoPerda");
            EXPECT_EQ(box->count(), c.oferecidos);
            EXPECT_EQ(box->currentText(), "Vencimento");
            EXPECT_EQ(ctl<QLabel>(d, "lblMotivoPerda_Barra")->text(), "7891000100103");
            EXPECT_EQ(ctl<QLabel>(d, "lblMotivoPerda_Produto")->text(), "DIPIRONA 500MG CX 20");
            EXPECT_EQ(ctl<QLineEdit>(d, "ovtMotivoPerda_Qtde")->text(), "3");
            EXPECT_EQ(QApplication::focusWidget(), box);
            for (int i = 0; i < c.descidas; ++i) QTest::keyClick(box, Qt::Key_Down);
            if (c.descidas == 0 && c.sim[0] == 'S') foto(d, "desdobra_aux_motivo_perda");
            QTest::keyClick(box, static_cast<Qt::Key>(c.tecla));
        });
        EXPECT_EQ(s.Texto, c.resposta);
        EXPECT_EQ(s.Confirmado, 0) << "the page never confirms";
    }
}

// ---- NFC-e test-environment pages -------------------------------------------------------------

TEST_F(DesdobraAuxTeste, NFCeHomologationListsAnswerTheirIndexOnEnter) {
    const struct {
        const char* nome;
        std::uint8_t opcao;
        const char* pagina;
        const char* lista;
        int descidas;
        int tecla;
        std::uint8_t confirmado;
        QString texto, campo0;
    } casos[] = {
        {"issue mode on-line", 26, "tabNFCeHomologacaoModoEmissao", "boxNFCeHomologacao", 0, Qt::Key_Return,
         1, "0", ""},
        {"issue mode off-line", 26, "tabNFCeHomologacaoModoEmissao", "boxNFCeHomologacao", 1, Qt::Key_Return,
         1, "1", ""},
        {"issue mode Esc", 26, "tabNFCeHomologacaoModoEmissao", "boxNFCeHomologacao", 1, Qt::Key_Escape, 0,
         "", ""},
        {"availability by e-mail, no e-mail field", 28, "TabNFCeHomologacaoProdutos",
         "boxNFCeHomologacaoDisponibilidade", 2, Qt::Key_Return, 1, "", "2"},
        {"availability Esc", 28, "TabNFCeHomologacaoProdutos", "boxNFCeHomologacaoDisponibilidade", 0,
         Qt::Key_Escape, 0, "", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TReg_DesdobraAux e = registro(c.opcao);
        e.Texto = "cliente@exemplo.com.br";
        const TReg_DesdobraAux s = abrir(e, "FROM_MRQ415", [&](TfDesdobraAux* d) {
            EXPECT_EQ(d->findChild<QStackedWidget*>("BookDesdobraAux")->currentWidget()->objectName(),
                      c.pagina);
            auto* box = ctl<QComboBox>(d, c.lista);
            EXPECT_EQ(QApplication::focusWidget(), box);
            EXPECT_EQ(box->currentIndex(), 0);
            for (int i = 0; i < c.descidas; ++i) QTest::keyClick(box, Qt::Key_Down);
            if (c.opcao == 28) {
                EXPECT_FALSE(ctl<QLineEdit>(d, "ovtEmail")->isVisible());
                EXPECT_EQ(ctl<QLineEdit>(d, "ovtEmail")->text(), "cliente@exemplo.com.br");
            }
            if (c.tecla == Qt::Key_Return && (c.descidas == 0 || c.opcao == 28))
                foto(d, QStringLiteral("desdobra_aux_nfce_%1").arg(c.opcao));
            QTest::keyClick(box, static_cast<Qt::Key>(c.tecla));
        });
        EXPECT_EQ(s.Confirmado, c.confirmado);
        EXPECT_EQ(s.Texto, c.texto);
        EXPECT_EQ(s.Campos[0], c.campo0);
    }
}

// The amounts are answered in their shortest form, as the edits hold them when the last edit
// closes the page on an exact sum (an amount left with Tab counts); Esc in the first edit cancels
// with "0.00" everywhere.
TEST_F(DesdobraAuxTeste, NFCeHomologationSplitClosesOnAnExactSum) {
    const auto split = [&](const QString& total, const std::function<void(TfDesdobraAux*)>& conduzir) {
        TReg_DesdobraAux e = registro(27);
        e.Texto = total;
        return abrir(e, "FROM_MRQ415", conduzir);
    };
    const auto valor = [](TfDesdobraAux* d, const char* nome, const QString& texto) {
        auto* edit = ctl<TCurrencyEdit>(d, nome);
        ASSERT_EQ(QApplication::focusWidget(), edit) << nome;
        edit->selectAll();
        QTest::keyClicks(edit, texto);
        QTest::keyClick(edit, Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    Enfileirar(Resposta::Valor(""));
    TReg_DesdobraAux s = split("20.5", [&](TfDesdobraAux* d) {
        EXPECT_EQ(ctl<TCurrencyEdit>(d, "ovtValorTotalVendaNFCe")->text(), "20.5");
        EXPECT_EQ(d->windowTitle(), "Desdobramento de valores NFC-e Homologação");
        valor(d, "ovtValorDinheiroNFCe", "10");
        valor(d, "ovtValorChequeNFCe", "0,5");
        valor(d, "ovtValorAPrazoNFCe", "5");
        EXPECT_EQ(ctl<QLabel>(d, "lblValorInformadoNFCe")->text(), "15.50");
        EXPECT_EQ(ctl<QLabel>(d, "lblValorFaltaNFCe")->text(), "5.00");
        valor(d, "ovtValorOutros", "4");
        EXPECT_TRUE(d->isVisible()) << "20.5 asked, 19.5 given";
        EXPECT_EQ(ctl<QLabel>(d, "lblValorFaltaNFCe")->text(), "1.00");
        foto(d, "desdobra_aux_nfce_27");
        valor(d, "ovtValorOutros", "5");
    });
    EXPECT_EQ(textos(),
              QStringList{"Soma dos valores lançados em Dinheiro, Cheque, A Prazo e Outros a ser pago pelo "
                          "cliente não conferem."});
    EXPECT_EQ(s.Confirmado, 1);
    EXPECT_EQ(s.Texto, "10");
    EXPECT_EQ(s.Campos[1], "0.5") << "cheque";
    EXPECT_EQ(s.Campos[0], "5") << "on credit";
    EXPECT_EQ(s.Campos[2], "5") << "others";

    LimparTranscricao();
    s = split("0", [&](TfDesdobraAux* d) {
        QTest::keyClick(ctl<TCurrencyEdit>(d, "ovtValorDinheiroNFCe"), Qt::Key_Tab);
        QTest::keyClick(ctl<TCurrencyEdit>(d, "ovtValorChequeNFCe"), Qt::Key_Tab);
        QTest::keyClick(ctl<TCurrencyEdit>(d, "ovtValorAPrazoNFCe"), Qt::Key_Tab);
        valor(d, "ovtValorOutros", "0");
    });
    EXPECT_EQ(s.Confirmado, 1) << "a total of 0 with all amounts 0";
    EXPECT_EQ(QStringList({s.Texto, s.Campos[0], s.Campos[1], s.Campos[2]}),
              QStringList({"0", "0", "0", "0"}))
        << "left with Tab: answered as shown";

    // Cash changed after its Enter and left with Tab: the page's 15 is what is answered.
    s = split("20", [&](TfDesdobraAux* d) {
        valor(d, "ovtValorDinheiroNFCe", "10");
        valor(d, "ovtValorChequeNFCe", "0");
        valor(d, "ovtValorAPrazoNFCe", "5");
        for (const char* volta : {"ovtValorOutros", "ovtValorAPrazoNFCe", "ovtValorChequeNFCe"})
            QTest::keyClick(ctl<TCurrencyEdit>(d, volta), Qt::Key_Escape);
        auto* dinheiro = ctl<TCurrencyEdit>(d, "ovtValorDinheiroNFCe");
        ASSERT_EQ(QApplication::focusWidget(), dinheiro);
        dinheiro->selectAll();
        QTest::keyClicks(dinheiro, "15");
        QTest::keyClick(dinheiro, Qt::Key_Tab);
        QTest::keyClick(ctl<TCurrencyEdit>(d, "ovtValorChequeNFCe"), Qt::Key_Tab);
        QTest::keyClick(ctl<TCurrencyEdit>(d, "ovtValorAPrazoNFCe"), Qt::Key_Tab);
        valor(d, "ovtValorOutros", "0");
    });
    EXPECT_EQ(s.Confirmado, 1);
    EXPECT_EQ(QStringList({s.Texto, s.Campos[1], s.Campos[0], s.Campos[2]}),
              QStringList({"15", "0", "5", "0"}))
        << "cash, cheque, on credit, others";

    s = split("12", [&](TfDesdobraAux* d) {
        valor(d, "ovtValorDinheiroNFCe", "12");
        QTest::keyClick(ctl<TCurrencyEdit>(d, "ovtValorChequeNFCe"), Qt::Key_Escape);
        ASSERT_EQ(QApplication::focusWidget(), ctl<TCurrencyEdit>(d, "ovtValorDinheiroNFCe"))
            << "back one edit";
        QTest::keyClick(ctl<TCurrencyEdit>(d, "ovtValorDinheiroNFCe"), Qt::Key_Escape);
    });
    EXPECT_EQ(s.Confirmado, 0);
    EXPECT_EQ(QStringList({s.Texto, s.Campos[0], s.Campos[1], s.Campos[2]}),
              QStringList({"0.00", "0.00", "0.00", "0.00"}));
    EXPECT_EQ(textos(), QStringList{});
}
