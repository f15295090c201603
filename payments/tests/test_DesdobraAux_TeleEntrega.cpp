// The home-delivery page of the complementary-information dialog as real widgets on the offscreen
// platform, driven with keys: the transfer preset, confirmation by F4 and by Enter twice, the
// checks on Enter, the key filter, the postal-code query through the stand-in of the web service,
// the F2 lookups through the stand-in of the lookup library; and the page and values of each
// option of the frame. Pictures go to <build dir>/gallery/.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include "controls/ui/CurrencyEdit.h"
#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "masterdata/uAPIviacep.h"
#include "payments/ui/uDesdobraAux.h"
#include "payments/ui/uDesdobraAux_p.h"
#include "platform/codec/Win1252.h"
#include "platform/host/dk_cmyf.h"
#include "platform/services/cep/ServidorCEP.h"
#include "testing/DialogoModal.h"
#include "testing/Printers.h"
#include "testing/TestEnvironment.h"

using namespace PoliticaCaixas;

namespace {

using Condutor = std::function<void(TfDesdobraAux*)>;

const QString kTelefone = "Para vendas do tipo Tele-Entrega é necessário informar o campo telefone.";
const QString kLogradouro =
    "Para vendas do tipo Tele-Entrega é necessário informar os campos de logradouro e Nr.";

class TeleEntregaTela : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"scfemp", "scfpar", "carcid", "cadbai", "carcidreg"});
        mrqtest::execSql(
            "insert into scfemp (scf_fg, scf_razao, scf_estado, scf_cliente) values (7, 'LOJA 7', 'SP', 10);"
            "insert into scfpar (par_fg, par_produto_te) values (7, '9001');"
            "insert into carcid (cid_cidade, cid_nome, cid_uf, cid_situacao) values (3550308, 'SAO PAULO', "
            "'SP', 0),"
            " (3509502, 'CAMPINAS', 'SP', 0), (3500105, 'ADAMANTINA', 'SP', 1);"
            "insert into cadbai (bai_codigo, bai_cidade, bai_nome, bai_regiao) values (1, 3550308, 'CENTRO', "
            "4),"
            " (2, 3550308, 'BELA VISTA', 0), (1, 3509502, 'GUANABARA', 0);"
            "insert into carcidreg (reg_codigo, reg_cidade, reg_regiao) values (4, 3550308, 'REGIAO "
            "CENTRAL')");
        ParametrosHost::Definir(ParametroHost::FilialLogada, "7");
        ParametrosHost::Definir(ParametroHost::ListaFiliais, "007 LOJA 7\n012 LOJA 12");
        ParametrosHost::Definir(ParametroHost::TaxaEntregaBloqueada, "0");
        ASSERT_GT(servidor.iniciar(), 0);
        servidor.cadastrar("01001000", {"da Sé", "Praça", "CENTRO", "SAO PAULO", "SP"});
        servidor.cadastrar("13000000", {"das Palmeiras", "Rua", "CENTRO", "NOVA ESPERANCA", "SP"});
        servidor.cadastrar("13010000", {"Orozimbo Maia", "Avenida", "TAQUARAL", "CAMPINAS", "SP"});
        TAPIViacep::Configurar(QString::fromStdString(servidor.endereco()), 800);
        SetModo(Modo::Roteirizado);
        LimparRoteiro();
        LimparTranscricao();
    }
    void TearDown() override { EXPECT_EQ(Pendentes(), 0); }

    static TReg_ParametrosModulo parametros() {
        TReg_ParametrosModulo p{};
        p.usuario.set("JOAO");
        p.modo.set("FROM_MRQ415");
        p.filial = 7;
        return p;
    }
    static QDate hoje() { return H_D_S(1, 7, 0).date(); }
    // What the transfer screen passes: the customer's address, locked, no fee.
    static TReg_DadosTeleEntrega transferencia() {
        TReg_DadosTeleEntrega r;
        r.PosicaoX = 700;
        r.PosicaoY = 500;
        r.CodConvenio = "0";
        r.CodCliente = "250";
        r.Telefone = "(11)3333-4444";
        r.Endereco = "RUA DAS FLORES";
        r.Numero = "120";
        r.CodCidade = 3550308;
        r.CodBairro = 1;
        r.DataNegociada = hoje();
        r.ModoVenda = 0;
        r.BloqueiaEndereco = 1;
        return r;
    }
    static TReg_DadosTeleEntrega venda() {
        TReg_DadosTeleEntrega r;
        Init_Reg_TeleEntrega(r);
        r.PosicaoX = 700;
        r.PosicaoY = 500;
        r.DataNegociada = hoje();
        r.TotalVenda = Currency::fromInteger(80);
        return r;
    }
    static bool abrir(TReg_DadosTeleEntrega& reg, const Condutor& condutor, bool bloqueiaTaxa = false) {
        bool resultado = false;
        mrqtest::conduzirModal<TfDesdobraAux>(condutor, [&] {
            resultado = Criar_DesdobraAux_TeleEntrega_NEW(reg, parametros(), bloqueiaTaxa);
        });
        return resultado;
    }
    template <typename T = QLineEdit>
    static T* ctl(TfDesdobraAux* d, const char* nome) {
        T* w = d->findChild<T*>(QString::fromLatin1(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
    static void tecla(int key) {
        QWidget* f = QApplication::focusWidget();
        ASSERT_NE(f, nullptr);
        QTest::keyClick(f, static_cast<Qt::Key>(key));
        QCoreApplication::processEvents();
    }
    // Types into the edit as the operator does, then presses Enter.
    static void digitarEnter(QLineEdit* e, const QString& texto) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, texto);
        tecla(Qt::Key_Return);
    }
    static QString foco() {
        QWidget* f = QApplication::focusWidget();
        return f ? f->objectName() : QString();
    }
    static QStringList textos() {
        QStringList r;
        for (const Registro& reg : Transcricao()) r << reg.caixa.texto;
        return r;
    }
    mrqservices::ServidorCEP servidor;
};

}  // namespace

TEST_F(TeleEntregaTela, TransferConfirmsByEnterTwiceOnTheLastField) {
    TReg_DadosTeleEntrega r = transferencia();
    const bool ok = abrir(r, [&](TfDesdobraAux* d) {
        EXPECT_EQ(d->windowTitle(), "Informações Sobre Tele-Entrega");
        EXPECT_EQ(d->findChild<QStackedWidget*>("BookDesdobraAux")->currentWidget()->objectName(),
                  "TabTeleEntrega");
        EXPECT_EQ(d->pos() + QPoint(d->width(), d->height()), QPoint(700, 500));
        EXPECT_FALSE(ctl<QComboBox>(d, "BoxOpcaoEntrega")->isEnabled());
        for (const char* nome :
             {"ovtTelefone", "ovtCEP", "ovtEndereco", "ovtCidade", "ovtBairro", "ovtcomplemento"})
            EXPECT_TRUE(ctl(d, nome)->isReadOnly()) << nome;
        for (const char* nome : {"ovtVlrEntrega", "ovtTotalVenda", "ovtFilialTE"})
            EXPECT_TRUE(ctl(d, nome)->isHidden()) << nome;
        EXPECT_EQ(ctl(d, "ovtDCidade")->text(), "SAO PAULO");
        EXPECT_EQ(ctl(d, "ovtDBairro")->text(), "CENTRO");
        EXPECT_EQ(foco(), "ovtObs1");
        QTest::keyClicks(ctl(d, "ovtObs1"), "Portao azul");
        tecla(Qt::Key_Return);
        EXPECT_EQ(foco(), "ovtObs2");
        tecla(Qt::Key_Return);
        tecla(Qt::Key_Return);
        ASSERT_EQ(foco(), "ovtHoraNegociada");
        QLineEdit* hora = ctl(d, "ovtHoraNegociada");
        hora->home(false);
        QTest::keyClicks(hora, "1430");
        mrqtest::salvarGaleria(d, "desdobra_teleentrega_transferencia");
        tecla(Qt::Key_Return);  // the last field: once keeps the focus
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(foco(), "ovtHoraNegociada");
        QTest::keyClick(hora, Qt::Key_X);  // a key in between: the next Enter is the first again
        tecla(Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_TRUE(d->isVisible());
        tecla(Qt::Key_Return);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(r.Obs1, "Portao azul");
    EXPECT_EQ(r.HoraNegociada, "14:30");
    EXPECT_EQ(r.NomeCidade, "SAO PAULO");
    EXPECT_EQ(r.NomeBairro, "CENTRO");
    EXPECT_EQ(r.CodRegiao, 4);
    EXPECT_EQ(r.NomeRegiao, "REGIAO CENTRAL");
    EXPECT_EQ(r.AlterouEndereco, 0);
    EXPECT_EQ(r.FilialEntrega, 0);
    EXPECT_TRUE(textos().isEmpty()) << textos().join('|').toStdString();
}

TEST_F(TeleEntregaTela, RefusedEnterConfirmationStaysOpenUntilEscOnTheFirstField) {
    TReg_DadosTeleEntrega r = transferencia();
    r.DataNegociada = hoje().addDays(-1);
    r.Obs1 = "fica";
    Enfileirar(Resposta::Valor(QString()));
    const bool ok = abrir(r, [&](TfDesdobraAux* d) {
        ctl(d, "ovtHoraNegociada")->setFocus();
        tecla(Qt::Key_Return);
        tecla(Qt::Key_Return);  // confirms: the close runs the check, which refuses the date
        QCoreApplication::processEvents();
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(foco(), "ovtDataNegociada");
        ctl(d, "ovtObs1")->setFocus();
        tecla(Qt::Key_Escape);
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(textos(), QStringList({"Data negociada com o cliente não deve ser inferior a data atual."}));
    EXPECT_EQ(r.Obs1, "fica");
}

TEST_F(TeleEntregaTela, SaleRefusedByF4ThenCancelledKeepsTheTypedValues) {
    TReg_DadosTeleEntrega r = venda();
    Enfileirar(Resposta::Valor(QString()));
    Enfileirar(Resposta::Valor(QString()));
    Enfileirar(Resposta::Valor(QString()));
    const bool ok = abrir(r, [&](TfDesdobraAux* d) {
        EXPECT_FALSE(ctl(d, "ovtVlrEntrega")->isHidden());
        EXPECT_FALSE(ctl(d, "ovtVlrEntrega")->isReadOnly());
        EXPECT_EQ(foco(), "BoxOpcaoEntrega");
        tecla(Qt::Key_F4);
        EXPECT_EQ(foco(), "ovtTelefone");
        QTest::keyClicks(ctl(d, "ovtTelefone"), "3333444");  // 7 digits
        tecla(Qt::Key_F4);
        QTest::keyClicks(ctl(d, "ovtTelefone"), "-");
        tecla(Qt::Key_F4);
        EXPECT_EQ(foco(), "ovtEndereco");
        QTest::keyClicks(ctl(d, "ovtEndereco"), "RUA NOVA");
        mrqtest::salvarGaleria(d, "desdobra_teleentrega_venda");
        EXPECT_TRUE(d->isVisible());
        ctl<QComboBox>(d, "BoxOpcaoEntrega")->setFocus();
        tecla(Qt::Key_Escape);
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(textos(), QStringList({kTelefone, kTelefone, kLogradouro}));
    EXPECT_EQ(r.Telefone, "3333444-");
    EXPECT_EQ(r.Endereco, "");  // the record holds what the last check copied
}

TEST_F(TeleEntregaTela, CodesAreCheckedOnEnterAndFilteredWhileTyped) {
    TReg_DadosTeleEntrega r = venda();
    Enfileirar(Resposta::Valor("N"));        // city 1234 is not registered
    Enfileirar(Resposta::Valor(QString()));  // F4: the city typed last was never found
    Enfileirar(Resposta::Valor("N"));        // neighbourhood 9 is not registered
    Enfileirar(Resposta::Valor(QString()));  // F4: neighbourhood never found
    Enfileirar(Resposta::Valor(QString()));  // invalid hour
    Enfileirar(Resposta::Valor(QString()));  // inactive city at the hour
    const bool ok = abrir(r, [&](TfDesdobraAux* d) {
        QLineEdit* tel = ctl(d, "ovtTelefone");
        tel->setFocus();
        QTest::keyClicks(tel, "a(11)-3333-4444x(");
        EXPECT_EQ(tel->text(), "(11)-33334444");
        QTest::keyClicks(ctl(d, "ovtEndereco"), "RUA A");
        QTest::keyClicks(ctl(d, "ovtEnderecoNum"), "5");
        QLineEdit* cidade = ctl(d, "ovtCidade");
        digitarEnter(cidade, "35b09502");
        EXPECT_EQ(cidade->text(), "3509502");
        EXPECT_EQ(ctl(d, "ovtDCidade")->text(), "CAMPINAS");
        EXPECT_EQ(foco(), "ovtBairro");
        digitarEnter(cidade, "1234");
        EXPECT_EQ(foco(), "ovtCidade");
        tecla(Qt::Key_F4);
        EXPECT_EQ(foco(), "ovtCidade");
        digitarEnter(cidade, "3509502");
        digitarEnter(ctl(d, "ovtBairro"), "9");
        EXPECT_EQ(foco(), "ovtBairro");
        tecla(Qt::Key_F4);
        digitarEnter(ctl(d, "ovtBairro"), "1");
        EXPECT_EQ(ctl(d, "ovtDBairro")->text(), "GUANABARA");
        QLineEdit* hora = ctl(d, "ovtHoraNegociada");
        hora->setFocus();
        hora->home(false);
        digitarEnter(hora, "2400");
        EXPECT_EQ(hora->text(), ":");
        cidade->setText("3500105");  // inactive
        hora->setFocus();
        tecla(Qt::Key_Return);
        EXPECT_EQ(foco(), "ovtCidade");
        cidade->setText("3509502");
        tecla(Qt::Key_F4);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(textos(), QStringList({"Cidade não localizada ou inativa. Cadastrar Agora?  ",
                                     "Cidade atual difere da informada anteriormente",
                                     "Bairro não localizado para a cidade informada. Deseja cadastrar agora?",
                                     "Bairro atual difere do informado anteriormente",
                                     "Hora negociada está inválida.", "Selecione uma Cidade"}));
    EXPECT_EQ(r.CodCidade, 3509502);
    EXPECT_EQ(r.CodBairro, 1);
    EXPECT_EQ(r.NomeBairro, "GUANABARA");
    EXPECT_EQ(r.CodRegiao, 1);
    EXPECT_EQ(r.NomeRegiao, "GERAL");
    EXPECT_EQ(r.HoraNegociada, "");
    EXPECT_EQ(r.AlterouEndereco, 1);
}

TEST_F(TeleEntregaTela, PostalCodeQueryFoundNotFoundMalformedAndLate) {
    TReg_DadosTeleEntrega r = venda();
    Enfileirar(Resposta::Valor(QString()));  // 7 digits
    Enfileirar(Resposta::Valor(QString()));  // time-out
    Enfileirar(Resposta::Valor(QString()));  // malformed answer
    abrir(r, [&](TfDesdobraAux* d) {
        QLineEdit* cep = ctl(d, "ovtCEP");
        auto* status = ctl<QToolButton>(d, "imgStatusCep");
        cep->setFocus();
        EXPECT_EQ(status->toolTip(), "Informe o Cep para consultar");
        EXPECT_EQ(cep->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xB0));

        digitarEnter(cep, "01.001-000");
        EXPECT_EQ(ctl(d, "ovtEndereco")->text(), "PRACA DA Se");
        EXPECT_EQ(ctl(d, "ovtCidade")->text(), "3550308");
        EXPECT_EQ(ctl(d, "ovtDCidade")->text(), "SAO PAULO");
        EXPECT_EQ(ctl(d, "ovtDUF")->text(), "SP");
        EXPECT_EQ(ctl(d, "ovtBairro")->text(), "1");
        EXPECT_EQ(ctl(d, "ovtDBairro")->text(), "CENTRO");
        EXPECT_EQ(status->toolTip(), "Cep Localizado");
        EXPECT_EQ(status->property("figura").toInt(), 1);
        EXPECT_EQ(foco(), "ovtEnderecoNum");
        mrqtest::salvarGaleria(d, "desdobra_teleentrega_cep");
        QTest::keyClicks(ctl(d, "ovtEnderecoNum"), "77");
        const int pedidos = servidor.pedidos();
        cep->setFocus();
        tecla(Qt::Key_Return);  // the same code with street and number: no query
        EXPECT_EQ(servidor.pedidos(), pedidos);
        EXPECT_EQ(foco(), "ovtcomplemento");

        digitarEnter(cep, "1234567");
        EXPECT_EQ(foco(), "ovtCEP");
        EXPECT_EQ(servidor.pedidos(), pedidos);

        servidor.atraso(1500);
        digitarEnter(cep, "01001000");
        servidor.atraso(0);
        servidor.corpoMalformado("<html>");
        digitarEnter(cep, "01001000");
        servidor.corpoMalformado("");
        EXPECT_EQ(ctl(d, "ovtEndereco")->text(), "PRACA DA Se");  // failures leave the page as it was
        EXPECT_EQ(ctl(d, "ovtEnderecoNum")->text(), "77");

        digitarEnter(cep, "99999999");
        EXPECT_EQ(status->toolTip(), "Cep Não Localizado");
        EXPECT_EQ(status->property("figura").toInt(), 2);
        for (const char* nome : {"ovtEndereco", "ovtEnderecoNum", "ovtCidade", "ovtDCidade", "ovtBairro",
                                 "ovtDBairro", "ovtDUF"})
            EXPECT_EQ(ctl(d, nome)->text(), "") << nome;
        EXPECT_EQ(foco(), "ovtEndereco");
        ctl<QComboBox>(d, "BoxOpcaoEntrega")->setFocus();
        tecla(Qt::Key_Escape);
    });
    const QStringList t = textos();
    ASSERT_EQ(t.size(), 3);
    EXPECT_EQ(t[0], "Se informar o CEP o número deverá ser de 8 dígitos.");
    EXPECT_TRUE(t[1].startsWith("Tempo esgotado na consulta do CEP")) << t[1].toStdString();
    EXPECT_TRUE(t[2].startsWith("Resposta inválida")) << t[2].toStdString();
    EXPECT_EQ(r.AlterouEndereco, 1);  // a fill by the query counts as a change
}

TEST_F(TeleEntregaTela, PostalCodeOfAnUnknownCityOrNeighbourhoodOffersTheRegistration) {
    TReg_DadosTeleEntrega r = venda();
    Enfileirar(Resposta::Valor("N"));
    Enfileirar(Resposta::Valor("N"));
    Enfileirar(Resposta::Valor(QString()));  // F4 after the unknown neighbourhood
    abrir(r, [&](TfDesdobraAux* d) {
        QLineEdit* cep = ctl(d, "ovtCEP");
        ctl(d, "ovtBairro")->setText("2");
        digitarEnter(cep, "13000000");
        EXPECT_EQ(ctl(d, "ovtEndereco")->text(), "RUA DAS PALMEIRAS");
        EXPECT_EQ(ctl(d, "ovtBairro")->text(), "2");  // untouched
        EXPECT_EQ(ctl(d, "ovtCidade")->text(), "0");

        digitarEnter(cep, "13010000");
        EXPECT_EQ(ctl(d, "ovtCidade")->text(), "3509502");
        EXPECT_EQ(ctl(d, "ovtBairro")->text(), "");
        QTest::keyClicks(ctl(d, "ovtTelefone"), "32321111");
        QTest::keyClicks(ctl(d, "ovtEnderecoNum"), "10");
        ctl(d, "ovtBairro")->setText("1");  // typed but never read
        tecla(Qt::Key_F4);
        EXPECT_EQ(foco(), "ovtBairro");
        ctl<QComboBox>(d, "BoxOpcaoEntrega")->setFocus();
        tecla(Qt::Key_Escape);
    });
    EXPECT_EQ(textos(), QStringList({"Cidade [NOVA ESPERANCA] não localizada ou inativa. Cadastrar Agora?  ",
                                     "Bairro [TAQUARAL] não localizado para a cidade [CAMPINAS] ou inativo. "
                                     "Cadastrar Agora?",
                                     "Bairro atual difere do informado anteriormente"}));
}

TEST_F(TeleEntregaTela, F2LooksUpCityAndNeighbourhoodAndValidatesTheChoice) {
    const QString pasta = mrqtest::programFolder();
    QFile::remove(pasta + "/consulta_padrao.so");
    QFile::remove(pasta + "/consulta_padrao.log");
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("MRQ415_BUILD_DIR") + "/program/consulta_padrao.so",
                            pasta + "/consulta_padrao.so"));
    auto escreve = [&](const QString& nome, const QByteArray& texto) {
        QFile f(pasta + "/" + nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    };
    escreve("consulta_padrao.cfg", "modo=roteirizado\n");
    escreve("consulta_padrao.roteiro", "3509502\n1\n#CANCELAR\n");
    TReg_DadosTeleEntrega r = venda();
    Enfileirar(Resposta::Valor("N"));  // neighbourhood without a city: not now
    Enfileirar(Resposta::Valor("S"));  // then yes: the city lookup
    abrir(r, [&](TfDesdobraAux* d) {
        ctl(d, "ovtBairro")->setFocus();
        tecla(Qt::Key_F2);
        EXPECT_EQ(ctl(d, "ovtCidade")->text(), "0");  // city code 0 of the record: no city
        tecla(Qt::Key_F2);
        EXPECT_EQ(ctl(d, "ovtCidade")->text(), "3509502");
        EXPECT_EQ(ctl(d, "ovtDCidade")->text(), "CAMPINAS");
        EXPECT_EQ(foco(), "ovtBairro");
        tecla(Qt::Key_F2);
        EXPECT_EQ(ctl(d, "ovtBairro")->text(), "1");
        EXPECT_EQ(ctl(d, "ovtDBairro")->text(), "GUANABARA");
        EXPECT_EQ(foco(), "ovtcomplemento");
        ctl(d, "ovtCidade")->setFocus();
        tecla(Qt::Key_F2);  // cancelled: the code stays
        EXPECT_EQ(ctl(d, "ovtCidade")->text(), "3509502");
        ctl<QComboBox>(d, "BoxOpcaoEntrega")->setFocus();
        tecla(Qt::Key_Escape);
    });
    EXPECT_EQ(textos(), QStringList({"Selecione uma cidade. Deseja seleciona-la agora?",
                                     "Selecione uma cidade. Deseja seleciona-la agora?"}));
    QFile log(pasta + "/consulta_padrao.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString linhas = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(linhas.contains("tipo=1 texto= filtro= modo=1 usuario=JOAO -> 3509502"))
        << linhas.toStdString();
    EXPECT_TRUE(linhas.contains("tipo=19 texto= filtro=3509502 modo=1 usuario=JOAO -> 1"))
        << linhas.toStdString();
}

TEST_F(TeleEntregaTela, FeeIsRecomputedForTheNeighbourhoodAndAddedToTheTotal) {
    mrqtest::execSql(
        "update scfpar set par_cobranca_taxa_te = 1 where par_fg = 7;"  // by neighbourhood

        "update cadbai set BAI_TX_ENTR_VDA = 6.5 where bai_codigo = 2 and bai_cidade = 3550308");
    TReg_DadosTeleEntrega r = venda();
    r.Telefone = "32321111";
    r.Endereco = "RUA B";
    r.Numero = "1";
    r.CodCidade = 3550308;
    r.CodBairro = 1;
    const bool ok = abrir(r, [&](TfDesdobraAux* d) {
        EXPECT_EQ(ctl<TCurrencyEdit>(d, "ovtTotalVenda")->Value(), Currency::fromInteger(80));
        digitarEnter(ctl(d, "ovtBairro"), "2");
        EXPECT_EQ(ctl(d, "ovtDBairro")->text(), "BELA VISTA");
        EXPECT_EQ(ctl<TCurrencyEdit>(d, "ovtVlrEntrega")->Value(), Currency::fromText(u"6.5", u'.'));
        EXPECT_EQ(ctl<TCurrencyEdit>(d, "ovtTotalVenda")->Value(), Currency::fromText(u"86.5", u'.'));
        tecla(Qt::Key_F4);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(r.TaxaEntrega, Currency::fromText(u"6.5", u'.'));
    EXPECT_EQ(r.CodBairro, 2);
    EXPECT_EQ(r.AlterouEndereco, 1);
}

TEST_F(TeleEntregaTela, OptionSwitchFillsTheWorkAddressAndAsksAfterAnEdit) {
    mrqtest::clearTables({"cadcli", "clicnv"});
    mrqtest::execSql(
        "insert into cadcli (cli_codigo, cli_nome, cli_endereco, cli_endereco_num, cli_cidade, cli_bairro,"
        " cli_telefone, cli_complemento, cli_proximo) values (250, 'MARIA', 'RUA A', '1', 3550308, 1,"
        " '1133334444', 'AP 12', 'PADARIA');"
        "insert into clicnv (cnv_empresa, cnv_cliente, cnv_ende_trab, cnv_num_trab, cnv_fone_trab,"
        " cnv_cidade_trab, cnv_bairro_trab) values (10, 250, 'AV BRASIL', '900', '1932321111', 3509502, 1)");
    TReg_DadosTeleEntrega r = venda();
    r.CodConvenio = "10";
    r.CodCliente = "250";
    r.Telefone = "1133334444";
    r.Endereco = "RUA A";
    r.Numero = "1";
    r.CodCidade = 3550308;
    r.CodBairro = 1;
    r.Complemento = "AP 12";
    Enfileirar(Resposta::Valor("N"));  // keep the work address after the edit
    const bool ok = abrir(r, [&](TfDesdobraAux* d) {
        auto* box = ctl<QComboBox>(d, "BoxOpcaoEntrega");
        box->setFocus();
        tecla(Qt::Key_Down);
        EXPECT_EQ(box->currentIndex(), 1);
        EXPECT_EQ(ctl(d, "ovtTelefone")->text(), "1932321111");
        EXPECT_EQ(ctl(d, "ovtEndereco")->text(), "AV BRASIL");
        EXPECT_EQ(ctl(d, "ovtEnderecoNum")->text(), "900");
        EXPECT_EQ(ctl(d, "ovtDCidade")->text(), "CAMPINAS");
        EXPECT_EQ(ctl(d, "ovtDBairro")->text(), "GUANABARA");
        EXPECT_EQ(ctl(d, "ovtcomplemento")->text(), "");
        EXPECT_TRUE(ctl(d, "ovtcomplemento")->isReadOnly());  // the work address has none
        QTest::keyClicks(ctl(d, "ovtEndereco"), " SALA 2");
        box->setFocus();
        tecla(Qt::Key_Up);
        EXPECT_EQ(box->currentIndex(), 1);
        EXPECT_EQ(ctl(d, "ovtEndereco")->text(), "AV BRASIL SALA 2");
        tecla(Qt::Key_F4);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(textos(),
              QStringList({"Algumas informações do endereço atual sofreram alteração. Deseja alterar a "
                           "opção de entrega?"}));
    EXPECT_EQ(r.OpcaoEntrega, 1);
    EXPECT_EQ(r.CodCidade, 3509502);
    EXPECT_EQ(r.Endereco, "AV BRASIL SALA 2");
    EXPECT_EQ(r.AlterouEndereco, 1);
}

TEST_F(TeleEntregaTela, BranchWithoutParametersLeavesThePageWithoutSetUp) {
    mrqtest::execSql("delete from scfpar");
    TReg_DadosTeleEntrega r = transferencia();
    Enfileirar(Resposta::Valor(QString()));
    const bool ok = abrir(r, [&](TfDesdobraAux* d) {
        EXPECT_EQ(ctl(d, "ovtTelefone")->text(), "");
        EXPECT_FALSE(ctl(d, "ovtTelefone")->isReadOnly());
        ctl<QComboBox>(d, "BoxOpcaoEntrega")->setFocus();
        tecla(Qt::Key_Escape);
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(textos(), QStringList({"Filial não localizada."}));
}

TEST_F(TeleEntregaTela, DeliveryBranchWithoutParametersIsReportedAndThePageStaysOpen) {
    TReg_DadosTeleEntrega r = venda();
    r.FilialEntrega = 12;
    Enfileirar(Resposta::Valor(QString()));
    abrir(r, [&](TfDesdobraAux* d) {
        EXPECT_EQ(ctl(d, "ovtFilialTE")->text(), "12");
        EXPECT_FALSE(ctl(d, "ovtFilialTE")->isHidden());
        ctl<QComboBox>(d, "BoxOpcaoEntrega")->setFocus();
        tecla(Qt::Key_Escape);
    });
    const QList<Registro> t = Transcricao();
    ASSERT_EQ(t.size(), 1);
    EXPECT_TRUE(t[0].caixa.texto.contains(
        "Erro em \"HasProdutoTE\": não encontrada parametrização para a filial \"12\""))
        << t[0].caixa.texto.toStdString();
}

TEST_F(TeleEntregaTela, UnknownCityOfAPostalCodeOpensTheCityRegistrationForTheUser) {
    const QString pasta = mrqtest::programFolder();
    QFile::remove(pasta + "/kel410p.so");
    QFile::remove(pasta + "/modulos.log");
    ASSERT_TRUE(
        QFile::copy(qEnvironmentVariable("MRQ415_BUILD_DIR") + "/program/kel410p.so", pasta + "/kel410p.so"));
    QFile cfg(pasta + "/kel410p.cfg");
    ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
    cfg.write("modo=roteirizado\n");
    cfg.close();
    QFile roteiro(pasta + "/kel410p.roteiro");
    ASSERT_TRUE(roteiro.open(QIODevice::WriteOnly));
    roteiro.write("0\n");
    roteiro.close();
    TReg_DadosTeleEntrega r = venda();
    Enfileirar(Resposta::Valor("S"));
    abrir(r, [&](TfDesdobraAux* d) {
        digitarEnter(ctl(d, "ovtCEP"), "13000000");
        ctl<QComboBox>(d, "BoxOpcaoEntrega")->setFocus();
        tecla(Qt::Key_Escape);
    });
    QFile log(pasta + "/modulos.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString linhas = QString::fromUtf8(log.readAll());
    // The caller's user and branch go with it, the city name as the mode and the city page.
    EXPECT_TRUE(
        linhas.contains("kel410p roteirizado usuario=JOAO modo=NOVA ESPERANCA argumento= filial=7 opcao=2"))
        << linhas.toStdString();
}

TEST_F(TeleEntregaTela, FeeIsLockedByTheParameterTheMissingProductTheCallerOrTheWholeLock) {
    struct Caso {
        const char* nome;
        std::function<void(TReg_DadosTeleEntrega&, bool&)> prepara;
        bool travada;
    } casos[] = {
        {"editable", [](auto&, bool&) {}, false},
        {"host parameter",
         [](auto&, bool&) { ParametrosHost::Definir(ParametroHost::TaxaEntregaBloqueada, "1"); }, true},
        {"no delivery-fee product",
         [](auto&, bool&) { mrqtest::execSql("update scfpar set par_produto_te = '' where par_fg = 7"); },
         true},
        {"caller's lock", [](auto&, bool& bloqueia) { bloqueia = true; }, true},
        {"everything locked", [](auto& r, bool&) { r.BloqueiaTudo = 1; }, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ParametrosHost::Definir(ParametroHost::TaxaEntregaBloqueada, "0");
        mrqtest::execSql("update scfpar set par_produto_te = '9001' where par_fg = 7");
        TReg_DadosTeleEntrega r = venda();
        r.OpcaoEntrega = 1;
        r.ForcarEnderecoPrincipal = 1;
        r.FilialEntrega = 7;
        bool bloqueiaTaxa = false;
        c.prepara(r, bloqueiaTaxa);
        abrir(
            r,
            [&](TfDesdobraAux* d) {
                EXPECT_EQ(ctl<QComboBox>(d, "BoxOpcaoEntrega")->currentIndex(), 0);
                EXPECT_EQ(ctl(d, "ovtVlrEntrega")->isReadOnly(), c.travada);
                EXPECT_EQ(ctl(d, "ovtFilialTE")->isReadOnly(), r.BloqueiaTudo == 1);
                EXPECT_EQ(ctl(d, "ovtCEP")->isReadOnly(), r.BloqueiaTudo == 1);
                QLineEdit* hora = ctl(d, "ovtHoraNegociada");
                hora->setFocus();
                hora->home(false);
                QTest::keyClicks(hora, "2530");
                tecla(Qt::Key_Escape);  // an hour that is no time is cleared on the way back
                EXPECT_EQ(hora->text(), ":");
                EXPECT_EQ(foco(), "ovtDataNegociada");
                if (r.BloqueiaTudo) {
                    ctl(d, "ovtObs1")->setFocus();
                } else {
                    ctl<QComboBox>(d, "BoxOpcaoEntrega")->setFocus();
                }
                tecla(Qt::Key_Escape);
            },
            bloqueiaTaxa);
        EXPECT_EQ(r.OpcaoEntrega, 0);  // forced to the main address
    }
}

// ---- frame: the page and the values of each option -----------------------------------------

TEST_F(TeleEntregaTela, EveryOptionOpensItsPageAndKeepsItsLongTextValues) {
    for (int opcao = 1; opcao <= 31; ++opcao) {
        if (opcao == 10 || opcao == 15 || opcao == 16 || opcao == 21) continue;  // pages with their own tests
        SCOPED_TRACE(opcao);
        TReg_DesdobraAux e;
        Init_Reg_DesdobraAux(e);
        e.Opcao = static_cast<std::uint8_t>(opcao);
        // Options 7, 22, 25 and 27 read an amount from the long text.
        e.Texto = opcao == 7 || opcao == 22 || opcao == 25 || opcao == 27 ? "123.45" : "cliente@exemplo.com";
        TReg_DesdobraAux s;
        mrqtest::conduzirModal<TfDesdobraAux>(
            [&](TfDesdobraAux* d) {
                EXPECT_EQ(d->findChild<QStackedWidget*>("BookDesdobraAux")->currentWidget()->objectName(),
                          Get_PaginaDesdobraAux(e.Opcao));
                // The values the open dialog took from the long text.
                if (opcao == 27) {
                    EXPECT_EQ(d->Estado().ValorTextoLongo, Currency::fromText(u"123.45", u'.'));
                }
                if (opcao == 28 || opcao == 30) {
                    EXPECT_EQ(d->Estado().TextoLongo, "cliente@exemplo.com");
                }
                d->done(0);
            },
            [&] { Criar_DesdobraAux(e, parametros(), s); });
        EXPECT_EQ(s.Confirmado, 0);
    }
}
