// The item chain as a user meets it, on the offscreen platform and the demo chain: a scanned bar
// code and Enter become a line with its quantity, value, CFOP and taxes; a lot-controlled product
// and a controlled drug go through the lot choice; refusals leave no line; the value question,
// the 501-line limit, deletion with and without the right, and a customer-return line whose
// seller lookup fails.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include "controls/CurrencyEdit.h"
#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "payments/ProvedorServicosTela.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_Lote.h"
#include "products/uClass_Produto.h"
#include "products/uClass_TipoProduto.h"
#include "tax/TributacaoProdutoCTRL.h"
#include "testing/DialogoModal.h"
#include "testing/Printers.h"
#include "testing/TestEnvironment.h"
#include "transfer_screen/CadeiaItem.h"
#include "transfer_screen/ServicosTela.h"
#include "transfer_screen/mrq415.h"

namespace {

using namespace PoliticaCaixas;
using P = ParametroHost;

const QString kProtetor = "7891000400403";   // perfume, no lots, stock 24, cost 35.00
const QString kDipirona = "7891000100103";   // medicine with two lots (80 + 40)
const QString kClonazepam = "7891000300307";  // controlled substance, one lot CZ2405 of 30

Currency C(const char* texto) {
    return *Currency::parse(QString::fromLatin1(texto));
}

class CadeiaItemTela : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        mrqtest::useDatabase();
        // The lot choice of an exit is served by the folder above the screen, as in the module.
        Preencher_ServicosTela(Servicos_Tela());
        for (const char* arquivo : {"03_masterdata.sql", "03_masterdata_cadastros.sql", "04_products.sql",
                                    "07_transfer_screen_partes.sql", "07_transfer_screen_tributacao.sql"}) {
            QFile demo(mrqtest::sourceDir() + "/db/demo/" + arquivo);
            if (!demo.exists()) continue;
            ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
            mrqtest::execSql(QString::fromUtf8(demo.readAll()));
        }
    }
    void SetUp() override {
        for (auto [p, v] : std::initializer_list<std::pair<P, const char*>>{
                 {P::UFFilialLogada, "SP"},
                 {P::FilialLogada, "1"},
                 {P::FilialFisica, "1"},
                 {P::UsuarioLogado, "DEMO"},
                 {P::MostrarFiliaisDestino, "1"},
                 {P::ListaFiliais, "002 - DROGARIA EXEMPLO CAMPINAS"},
                 {P::SerieNaChave, "0"},
                 {P::VersaoBanco, "138.1.2.15"},
                 {P::ViasTransferencia, "2"},
                 {P::GrupoPrincipalProduto, "0"},
                 {P::VendedorPorItem, "0"},
                 {P::CNPJFilial, "11.222.333/0001-81"}})
            ParametrosHost::Definir(p, QString::fromUtf8(v));
        SetModo(Modo::Roteirizado);
        LimparRoteiro();
        LimparTranscricao();
    }
    std::unique_ptr<TFMRQ415> abrir() {
        LimparTranscricao();
        TReg_ParametrosModulo par{};
        par.usuario.set("DEMO");
        par.filial = 1;
        auto form = std::make_unique<TFMRQ415>(nullptr, par);
        form->FormCreate();
        form->show();
        EXPECT_TRUE(form->Pronta());
        // A recipient in the branch's own state, and the CFOP box as the destination step leaves it.
        const auto antes = Servicos_Tela().ClientePorMatricula;
        Servicos_Tela().ClientePorMatricula = [](const QString& matricula, const TReg_ParametrosModulo&) {
            TClienteTela c;
            c.Encontrado = true;
            c.Codigo = c.Matricula = matricula;
            c.Nome = "CLIENTE EXEMPLO";
            c.UF = "SP";
            return c;
        };
        auto* matricula = w<QLineEdit>(*form, "ovtMatricula");
        matricula->setFocus();
        matricula->setText("55");
        QTest::keyClick(matricula, Qt::Key_Return);
        Servicos_Tela().ClientePorMatricula = antes;
        EXPECT_EQ(form->LoadNaturezaOperacao(w<QComboBox>(*form, "BoxCFOPItem"), "SP"), "");
        EXPECT_EQ(textos(), QStringList{});
        LimparTranscricao();
        return form;
    }
    template <class T>
    static T* w(TFMRQ415& f, const char* nome) {
        T* p = f.findChild<T*>(QString::fromLatin1(nome));
        EXPECT_NE(p, nullptr) << nome;
        return p;
    }
    static void escolher(TFMRQ415& f, int posicao) {
        auto* box = w<QComboBox>(f, "BoxOpcao");
        box->setFocus();
        {
            const QSignalBlocker quieto(box);
            box->setCurrentIndex(posicao - 1);
        }
        QTest::keyClick(box, Qt::Key_Down);
        ASSERT_EQ(f.Estado().Operacao(), posicao);
    }
    // A scanner: the code typed into the barcode edit and Enter.
    static void bipar(TFMRQ415& f, const QString& codigo) {
        auto* barra = w<QLineEdit>(f, "ovtBarra");
        barra->setFocus();
        barra->setText(codigo);
        QTest::keyClick(barra, Qt::Key_Return);
    }
    static void somar(TFMRQ415& f) { w<QCheckBox>(f, "chSomar")->setChecked(true); }
    // The message boxes that the next steps show are answered with OK.
    static void mensagens(int n) {
        for (int i = 0; i < n; ++i) Enfileirar(Resposta::Valor(QString()));
    }
    static QStringList textos() {
        QStringList t;
        for (const Registro& r : Transcricao()) t << r.caixa.texto;
        return t;
    }
    static QStringList linhaVista(TFMRQ415& f, int i) {
        QTreeWidgetItem* row = w<QTreeWidget>(f, "ViewProdutos")->topLevelItem(i);
        if (!row) return {};
        return {row->text(0), row->text(1), row->text(2), row->text(3)};
    }
    // Answers the multiple-lot page: Enter on the first row, the input box gets `qtde`.
    static void escolherLote(TFMRQ415& f, const QString& codigo, const char* qtde, const char* foto = nullptr) {
        Enfileirar(Resposta::Valor(QString::fromLatin1(qtde)));
        mrqtest::conduzirModal<QDialog>(
            [foto](QDialog* d) {
                auto* lista = d->findChild<QTreeWidget*>("viewMultLote_Lotes");
                ASSERT_NE(lista, nullptr);
                if (foto) mrqtest::salvarGaleria(d, QString::fromLatin1(foto));
                lista->setFocus();
                lista->setCurrentItem(lista->topLevelItem(0));
                QTest::keyClick(lista, Qt::Key_Return);
                QCoreApplication::processEvents();
            },
            [&] { bipar(f, codigo); });
    }
};

TEST_F(CadeiaItemTela, BipeViraUmaLinhaComQuantidadeValorCFOPEImpostos) {
    auto f = abrir();
    somar(*f);
    bipar(*f, "000" + kProtetor);  // the scanner's leading zeros are dropped
    EXPECT_EQ(textos(), QStringList{});
    ASSERT_EQ(f->Estado().QtdeItens(), 1);
    const TProdutos_Dig& linha = f->Estado().Item(0);
    EXPECT_EQ(linha.Produto.Codigo, "1004");
    EXPECT_EQ(linha.InfoProduto.Quantidade, 1);
    EXPECT_EQ(linha.InfoProduto.ValorUnitario, C("35.00")) << "transfer at average cost";
    ASSERT_TRUE(linha.NotaImposto && linha.NotaImposto->CFOP);
    EXPECT_EQ(linhaVista(*f, 0).mid(0, 3), (QStringList{"1", "PROTETOR SOLAR FPS50 FR 120ML", "35.00"}));
    EXPECT_EQ(linhaVista(*f, 0).value(3), QString::number(linha.NotaImposto->CFOP->lct_cfop_lcto));
    EXPECT_EQ(w<TCurrencyEdit>(*f, "ovtBruto")->ValorArmazenado(), C("35.00"));
    EXPECT_EQ(f->focusWidget(), w<QLineEdit>(*f, "ovtBarra"));
    EXPECT_TRUE(w<QLineEdit>(*f, "ovtBarra")->text().isEmpty());

    // The same product again joins its line.
    bipar(*f, kProtetor);
    ASSERT_EQ(f->Estado().QtdeItens(), 1);
    EXPECT_EQ(f->Estado().Item(0).InfoProduto.Quantidade, 2);
    EXPECT_EQ(linhaVista(*f, 0).mid(0, 3), (QStringList{"2", "PROTETOR SOLAR FPS50 FR 120ML", "70.00"}));
    EXPECT_EQ(w<TCurrencyEdit>(*f, "ovtBruto")->ValorArmazenado(), C("70.00"));
}

TEST_F(CadeiaItemTela, ProdutoComLotesPassaPelaEscolhaDoLote) {
    auto f = abrir();
    somar(*f);
    escolherLote(*f, kDipirona, "1", "mrq415_escolha_lote");
    ASSERT_EQ(f->Estado().QtdeItens(), 1);
    const QString lotes = f->Estado().Item(0).InfoProduto.Lotes;
    ASSERT_EQ(TClass_Lote::Get_QtdeLotesString(lotes), 1);
    QString lote, registro;
    QDate fabricacao, validade;
    std::int32_t qtde = 0;
    TClass_Lote::Get_LoteString(lotes, 0, lote, fabricacao, validade, qtde, registro);
    EXPECT_EQ(lote, "DP2401A");
    EXPECT_EQ(qtde, 1);
    EXPECT_EQ(f->Estado().Itens().QtdeLote_NaFita("1001", "DP2401A"), 1);
    EXPECT_EQ(textos().value(0), "Informe a quantidade para o lote \"DP2401A\"");

    // A note of several lines for the gallery: the perfume and the controlled drug beside it.
    bipar(*f, kProtetor);
    escolherLote(*f, kClonazepam, "1");
    ASSERT_EQ(f->Estado().QtdeItens(), 3);
    EXPECT_TRUE(f->Estado().Itens().Has_ItemMarcado()) << "the controlled drug is marked";
    EXPECT_EQ(w<TCurrencyEdit>(*f, "ovtBruto")->ValorArmazenado(), C("3.10") + C("35.00") + C("8.75"));
    mrqtest::salvarGaleria(f.get(), "mrq415_nota_varias_linhas");
}

TEST_F(CadeiaItemTela, RecusasDaOperacaoNaoDeixamLinha) {
    const struct {
        const char* nome;
        int operacao;
        QString codigo;
        const char* mensagem;
    } casos[] = {
        {"controlled drug in an unspecified exit", 1, kClonazepam,
         "Saída Não Especificada não permitida para notas que contenham produtos controlados (Antibióticos ou "
         "Psicotrópicos)."},
        {"ordinary product in a fixed-asset transfer", 4, kProtetor, "Este item não está definido como imobilizado."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto f = abrir();
        escolher(*f, c.operacao);
        LimparTranscricao();
        somar(*f);
        mensagens(1);
        bipar(*f, c.codigo);
        EXPECT_EQ(textos(), QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_EQ(f->Estado().QtdeItens(), 0);
        EXPECT_EQ(w<QTreeWidget>(*f, "ViewProdutos")->topLevelItemCount(), 0);
        EXPECT_TRUE(w<QLineEdit>(*f, "ovtBarra")->text().isEmpty());
    }
}

TEST_F(CadeiaItemTela, ValorAcimaDoTetoPergunta) {
    ParametrosHost::Definir(P::GrupoPrincipalProduto, "1");  // the group may go below zero
    auto f = abrir();
    const QString pergunta =
        "A quantidade ou o valor total que foi informado não parecem estar correto. \rDeseja continuar ? ";
    for (const char* resposta : {"N", "S"}) {
        SCOPED_TRACE(resposta);
        LimparTranscricao();
        bipar(*f, kProtetor);
        auto* qtde = w<TCurrencyEdit>(*f, "ovtQtde");
        qtde->SetValue(Currency::fromInteger(30000));  // 30000 x 35.00 = 1050000.00
        qtde->setFocus();
        Enfileirar(Resposta::Valor(resposta));
        QTest::keyClick(qtde, Qt::Key_Return);
        EXPECT_EQ(textos(), QStringList{pergunta});
    }
    ASSERT_EQ(f->Estado().QtdeItens(), 1) << "No added nothing, Yes added the line";
    EXPECT_EQ(f->Estado().Item(0).InfoProduto.Quantidade, 30000);
    EXPECT_EQ(w<TCurrencyEdit>(*f, "ovtBruto")->ValorArmazenado(), C("1050000.00"));
}

TEST_F(CadeiaItemTela, LimiteDeQuinhentasEUmaLinhas) {
    auto f = abrir();
    somar(*f);
    for (int i = 0; i < 501; ++i) {
        auto item = std::make_unique<TProdutos_Dig>();
        item->Produto.CodBarra = QString::number(900000 + i);
        f->Estado().Adicionar_Item(std::move(item));
    }
    mensagens(1);
    bipar(*f, kProtetor);
    EXPECT_EQ(textos(), QStringList{"Número máximo de itens atingidos em sua digitacao, por favor conclua esta "
                                    "digitação e inicie uma nova"});
    EXPECT_EQ(f->Estado().QtdeItens(), 501);
}

TEST_F(CadeiaItemTela, ExclusaoPedeODireito) {
    const QString ini = QDir(mrqtest::programFolder()).filePath("dk_cmyf.ini");
    QFile arquivo(ini);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QByteArray original = arquivo.readAll();
    arquivo.close();
    const auto configurar = [&](const QByteArray& conteudo) {
        QFile a(ini);
        ASSERT_TRUE(a.open(QIODevice::WriteOnly | QIODevice::Truncate));
        a.write(conteudo);
        a.close();
        Host_Configurar(mrqtest::programFolder());
        SetUp();  // the host's parameters as this test program sets them
    };
    for (const bool direito : {false, true}) {
        SCOPED_TRACE(direito);
        configurar(direito ? original : original + "\r\n[Acessos]\r\nmrq415=1111111111111111011111\r\n");
        auto f = abrir();
        somar(*f);
        bipar(*f, kProtetor);
        ASSERT_EQ(f->Estado().QtdeItens(), 1);
        auto* lista = w<QTreeWidget>(*f, "ViewProdutos");
        lista->setFocus();
        lista->setCurrentItem(lista->topLevelItem(0));
        LimparTranscricao();
        if (!direito) mensagens(1);
        QTest::keyClick(lista, Qt::Key_Delete);
        if (direito) {
            EXPECT_EQ(textos(), QStringList{});
            EXPECT_EQ(f->Estado().QtdeItens(), 0);
            EXPECT_EQ(lista->topLevelItemCount(), 0);
            EXPECT_EQ(w<TCurrencyEdit>(*f, "ovtBruto")->ValorArmazenado(), Currency());
        } else {
            EXPECT_EQ(textos(), QStringList{"Usuário sem acesso a excluir itens da fita detalhe - guia 3"});
            EXPECT_EQ(f->Estado().QtdeItens(), 1);
            EXPECT_EQ(lista->topLevelItemCount(), 1);
        }
    }
    configurar(original);
}

// A customer-return line whose note seller cannot be shown stays out of the list; the next try
// adds it once.
TEST_F(CadeiaItemTela, VendedorQueFalhaNaoDuplicaALinha) {
    TEstadoLancamento estado;
    estado.SetOperacao(6);
    const TModoInvocacao modo;
    TClass_Produto produto(2);
    TClass_TipoProduto tipo(3);
    TTributacaoProdutoCTRL tributacao(4);
    TCadeiaItem cadeia(estado, modo, produto, tipo, tributacao);
    cadeia.Config.Filial = 1;
    cadeia.Config.UF = "SP";
    cadeia.Config.VendedorPorItem = true;
    cadeia.Servicos.IdentificarVendedor = [](std::int32_t& v) {
        v = 7;
        return true;
    };
    int consultas = 0;
    cadeia.Servicos.MostrarVendedorNota = [&](std::int32_t v) {
        EXPECT_EQ(v, 7);
        return ++consultas == 1 ? QStringLiteral("Erro consultando vendedor \"7\": <.EOF.>") : QString();
    };
    for (int tentativa = 1; tentativa <= 2; ++tentativa) {
        SCOPED_TRACE(tentativa);
        bool ok = false;
        ASSERT_EQ(cadeia.Hit_Produto(kProtetor, ok), "");
        ASSERT_TRUE(ok);
        Currency unitario;
        cadeia.Show_InfoProduto(unitario);
        EXPECT_EQ(unitario, C("69.90")) << "a return at consumer price";
        ASSERT_EQ(cadeia.IWant_ProcQtde(1, 24, ok), "");
        ASSERT_EQ(cadeia.IWant_ProcUnitario(1, unitario, ok), "");
        TValoresTela tela;
        tela.QtdeDigitada = 1;
        tela.UnitarioDigitado = unitario;
        const QString r = cadeia.IWant_AddToView(kProtetor, 1, Currency(), unitario, tela, ok);
        EXPECT_EQ(ok, tentativa == 2);
        EXPECT_EQ(r, tentativa == 1 ? "Erro consultando vendedor \"7\": <.EOF.>" : "");
        EXPECT_EQ(estado.QtdeItens(), tentativa == 1 ? 0 : 1);
    }
    EXPECT_EQ(estado.Itens().Marcas(0).Vendedor, 7);
    EXPECT_EQ(cadeia.Get_VendedorNota(0), 7);
    EXPECT_EQ(cadeia.Get_VendedorNota(0, 8), 990) << "lines of different sellers";
}

}  // namespace
