// The item chain as a user meets it, on the offscreen platform and the demo chain: a scanned bar
// code and Enter become a line with its quantity, value, CFOP and taxes; refusals leave no line;
// the value question, the 501-line limit, deletion with and without the right, print copies and
// Esc, and a customer-return line whose seller lookup fails. (The lot choice, with the
// complementary-information dialog, is tested in test_tela_lotes.cpp.)
#include "transfer_screen/tests/TelaItens.h"

namespace {

using namespace PoliticaCaixas;
using namespace mrqtest;

// Whether a list box is drawn yellow beside its text: what the clerk sees of its focus (the style's
// shading lightens the edits' light yellow, but keeps it yellow, where grey has as much blue as red).
bool amareloVisto(QWidget* caixa) {
    const QColor c = caixa->grab().toImage().pixelColor(4, caixa->height() / 2);
    return c.red() - c.blue() > 24 && c.green() - c.blue() > 24;
}

class CadeiaItemTela : public TelaItens {
protected:
    static void SetUpTestSuite() {
        TelaItens::SetUpTestSuite();
        semServicos();
    }
    // The user's rights for the program as the host's configuration gives them ("" all); the
    // configuration is put back by the fixture's end.
    void direitos(const QByteArray& flags) {
        if (iniOriginal_.isEmpty()) {
            QFile a(ini());
            ASSERT_TRUE(a.open(QIODevice::ReadOnly));
            iniOriginal_ = a.readAll();
        }
        escreverIni(flags.isEmpty() ? iniOriginal_
                                    : iniOriginal_ + "\r\n[Acessos]\r\nmrq415=" + flags + "\r\n");
    }
    void TearDown() override {
        if (!iniOriginal_.isEmpty()) escreverIni(iniOriginal_);
    }

private:
    static QString ini() { return QDir(mrqtest::programFolder()).filePath("dk_cmyf.ini"); }
    void escreverIni(const QByteArray& conteudo) {
        QFile a(ini());
        ASSERT_TRUE(a.open(QIODevice::WriteOnly | QIODevice::Truncate));
        a.write(conteudo);
        a.close();
        Host_Configurar(mrqtest::programFolder());
        SetUp();  // the host's parameters as this test program sets them
    }
    QByteArray iniOriginal_;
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
    // A product under tax substitution transferred within the state: CFOP 5409, no ICMS of its own.
    EXPECT_EQ(linha.NotaImposto->CFOP->lct_cfop_lcto, 5409);
    EXPECT_EQ(linhaVista(*f, 0).value(3), "5409");
    ASSERT_TRUE(linha.Tributacao);
    ASSERT_TRUE(linha.NotaImposto->ICMS);
    EXPECT_EQ(linha.NotaImposto->ICMS->lct_valor_icms, Currency());
    EXPECT_EQ(linha.NotaImposto->CFOP->lct_cst_csosn, 60);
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

TEST_F(CadeiaItemTela, RecusasDaOperacaoNaoDeixamLinha) {
    const struct {
        const char* nome;
        int operacao;
        QString codigo;
        const char* mensagem;
    } casos[] = {
        {"controlled drug in an unspecified exit", 1, kClonazepam,
         "Saída Não Especificada não permitida para notas que contenham produtos controlados (Antibióticos "
         "ou "
         "Psicotrópicos)."},
        {"ordinary product in a fixed-asset transfer", 4, kProtetor,
         "Este item não está definido como imobilizado."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto f = abrir();
        escolher(*f, c.operacao);
        cabecalho(*f);
        LimparTranscricao();
        somar(*f);
        mensagens(1);
        bipar(*f, c.codigo);
        EXPECT_EQ(textos(), QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_EQ(f->Estado().QtdeItens(), 0);
        EXPECT_EQ(w<TFitaDetalheView>(*f, "ViewProdutos")->QtdeLinhas(), 0);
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
    EXPECT_EQ(textos(),
              QStringList{"Número máximo de itens atingidos em sua digitacao, por favor conclua esta "
                          "digitação e inicie uma nova"});
    EXPECT_EQ(f->Estado().QtdeItens(), 501);
}

TEST_F(CadeiaItemTela, ExclusaoPedeODireito) {
    for (const bool direito : {false, true}) {
        SCOPED_TRACE(direito);
        direitos(direito ? "" : "1111111111111111011111");
        auto f = abrir();
        somar(*f);
        bipar(*f, kProtetor);
        ASSERT_EQ(f->Estado().QtdeItens(), 1);
        auto* lista = w<TFitaDetalheView>(*f, "ViewProdutos");
        lista->setFocus();
        lista->SelecionarLinha(0);
        LimparTranscricao();
        if (!direito) mensagens(1);
        QTest::keyClick(lista, Qt::Key_Delete);
        if (direito) {
            EXPECT_EQ(textos(), QStringList{});
            EXPECT_EQ(f->Estado().QtdeItens(), 0);
            EXPECT_EQ(lista->QtdeLinhas(), 0);
            EXPECT_EQ(w<TCurrencyEdit>(*f, "ovtBruto")->ValorArmazenado(), Currency());
        } else {
            EXPECT_EQ(textos(), QStringList{"Usuário sem acesso a excluir itens da fita detalhe - guia 3"});
            EXPECT_EQ(f->Estado().QtdeItens(), 1);
            EXPECT_EQ(lista->QtdeLinhas(), 1);
        }
    }
}

TEST_F(CadeiaItemTela, ViasDeImpressaoEEscNosCamposDoItem) {
    auto f = abrir();
    auto* vias = w<QLineEdit>(*f, "ovtViasImpressao");
    f->Show_ViasImpressao(true, true);
    for (const char* texto : {"", "0"}) {
        vias->setText(QString::fromLatin1(texto));
        QTest::keyClick(vias, Qt::Key_Return);
        EXPECT_TRUE(vias->isVisible()) << "a value below 1 keeps the field";
    }
    vias->setText("3");
    QTest::keyClick(vias, Qt::Key_Return);
    EXPECT_EQ(f->Estado().Vias, 3);
    EXPECT_FALSE(vias->isVisible());
    EXPECT_EQ(f->focusWidget(), w<QLineEdit>(*f, "ovtBarra"));

    // Enter in an empty barcode moves to the party of the page; letters never reach the item fields.
    auto* barra = w<QLineEdit>(*f, "ovtBarra");
    barra->setFocus();
    barra->clear();
    QTest::keyClick(barra, Qt::Key_Return);
    EXPECT_EQ(f->focusWidget(), w<QLineEdit>(*f, "ovtMatricula"));
    f->Show_ViasImpressao(true, true);
    vias->clear();
    QTest::keyClicks(vias, "2a,b");
    EXPECT_EQ(vias->text(), "2,");
    f->Show_ViasImpressao(false, true);

    // Esc steps back from the quantity; on the list it returns to the barcode.
    bipar(*f, kProtetor);  // "add 1" off: the product waits for its quantity
    auto* qtde = w<TCurrencyEdit>(*f, "ovtQtde");
    qtde->setFocus();
    QTest::keyClick(qtde, Qt::Key_Escape);
    EXPECT_NE(f->focusWidget(), qtde);
    EXPECT_TRUE(f->isVisible()) << "Esc in an item edit does not close the screen";
    auto* lista = w<TFitaDetalheView>(*f, "ViewProdutos");
    lista->setFocus();
    QTest::keyClick(lista, Qt::Key_Escape);
    EXPECT_EQ(f->focusWidget(), w<QLineEdit>(*f, "ovtBarra"));
    EXPECT_EQ(textos(), QStringList{});
}

// A fraction or zero typed as a quantity, or a unit value with a third decimal, is refused with a
// message and the field keeps the focus; nothing is cut or rounded to fit. A whole quantity then
// goes on.
TEST_F(CadeiaItemTela, DecimaisDigitadosRecusadosNuncaCortados) {
    auto f = abrir();
    auto* qtde = w<TCurrencyEdit>(*f, "ovtQtde");
    for (const char* digitado : {"1.5", "1,5", "0,25"}) {
        SCOPED_TRACE(digitado);
        LimparTranscricao();
        bipar(*f, kProtetor);  // "add 1" off: the product waits for its quantity
        qtde->setFocus();
        qtde->selectAll();
        QTest::keyClicks(qtde, digitado);
        mensagens(1);
        QTest::keyClick(qtde, Qt::Key_Return);
        EXPECT_EQ(textos(),
                  QStringList{QStringLiteral("Quantidade %1 inválida: os produtos são movimentados por "
                                             "unidade. Informe uma quantidade inteira.")
                                  .arg(QString::fromLatin1(digitado).replace(',', '.'))});
        EXPECT_EQ(f->Estado().QtdeItens(), 0);
        EXPECT_EQ(f->focusWidget(), qtde);
    }
    // Nothing, or zero, is said too.
    LimparTranscricao();
    qtde->selectAll();
    QTest::keyClicks(qtde, "0");
    mensagens(1);
    QTest::keyClick(qtde, Qt::Key_Return);
    EXPECT_EQ(textos(), QStringList{"Informe a quantidade do produto (maior que zero)."});
    EXPECT_EQ(f->Estado().QtdeItens(), 0);
    EXPECT_EQ(f->focusWidget(), qtde);
    LimparTranscricao();
    qtde->selectAll();
    QTest::keyClicks(qtde, "2");
    QTest::keyClick(qtde, Qt::Key_Return);
    ASSERT_EQ(f->Estado().QtdeItens(), 1) << textos().join(" | ").toStdString();
    EXPECT_EQ(f->Estado().Item(0).InfoProduto.Quantidade, 2);
    EXPECT_EQ(linhaVista(*f, 0).value(0), "2");
}

TEST_F(CadeiaItemTela, ValorUnitarioComTerceiraDecimalRecusado) {
    direitos("1111111111111111111011");  // flag 19 off: the value of an exit may be typed
    auto f = abrir();
    escolher(*f, 1);
    cabecalho(*f);
    LimparTranscricao();
    bipar(*f, kProtetor);
    auto* qtde = w<TCurrencyEdit>(*f, "ovtQtde");
    qtde->setFocus();
    QTest::keyClick(qtde, Qt::Key_Return);
    auto* unitario = w<TCurrencyEdit>(*f, "ovtUnitario");
    ASSERT_EQ(f->focusWidget(), unitario) << textos().join(" | ").toStdString();
    unitario->selectAll();
    QTest::keyClicks(unitario, "8,125");
    mensagens(1);
    QTest::keyClick(unitario, Qt::Key_Return);
    EXPECT_EQ(textos(), QStringList{"Valor unitário 8.125 inválido: informe no máximo duas casas decimais."});
    EXPECT_EQ(f->Estado().QtdeItens(), 0);
    EXPECT_EQ(f->focusWidget(), unitario);
    unitario->selectAll();
    QTest::keyClicks(unitario, "8,12");
    QTest::keyClick(unitario, Qt::Key_Return);
    ASSERT_EQ(f->Estado().QtdeItens(), 1) << textos().join(" | ").toStdString();
    EXPECT_EQ(f->Estado().Item(0).InfoProduto.ValorUnitario, C("8.12"));
}

// Tab stops only where something is typed or chosen, and the stop shows: an edit or a list box
// turns light yellow while focused and gives its colour back when left, and the list marks a row.
// Fields that only show (the seller's name, the description, the total, the destination's customer
// once loaded) take no stop.
TEST_F(CadeiaItemTela, TabParaSoOndeSeDigitaEMostraOFoco) {
    auto f = abrir();
    somar(*f);
    bipar(*f, kProtetor);
    ASSERT_EQ(f->Estado().QtdeItens(), 1);
    // Focus events reach the window the user works in, the active one.
    QApplication::setActiveWindow(f.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    auto* opcao = w<QComboBox>(*f, "BoxOpcao");
    // The controls Tab stops at, from the operation box round to it.
    const auto percorrer = [&] {
        opcao->setFocus();
        QStringList paradas;
        for (QWidget* atual = opcao; paradas.size() < 40;) {
            paradas << atual->objectName();
            if (auto* e = qobject_cast<QLineEdit*>(atual)) {
                EXPECT_FALSE(e->isReadOnly())
                    << "a stop where nothing is typed: " << e->objectName().toStdString();
                EXPECT_TRUE(e->styleSheet().contains("#FFFFB0"))
                    << "focus colour of " << e->objectName().toStdString();
            }
            if (auto* c = qobject_cast<QComboBox*>(atual)) {
                EXPECT_TRUE(amareloVisto(c)) << "focus colour of " << c->objectName().toStdString();
            }
            if (atual == w<TFitaDetalheView>(*f, "ViewProdutos")) {
                EXPECT_EQ(w<TFitaDetalheView>(*f, "ViewProdutos")->LinhaAtual(), 0) << "a row is marked";
            }
            QTest::keyClick(atual, Qt::Key_Tab);
            QWidget* proximo = f->focusWidget();
            if (auto* e = qobject_cast<QLineEdit*>(atual)) {
                EXPECT_FALSE(e->styleSheet().contains("#FFFFB0"))
                    << "colour left on " << e->objectName().toStdString();
            }
            if (auto* c = qobject_cast<QComboBox*>(atual)) {
                EXPECT_FALSE(amareloVisto(c)) << "colour left on " << c->objectName().toStdString();
            }
            if (!proximo || proximo == opcao) break;
            atual = proximo;
        }
        return paradas;
    };
    QStringList paradas = percorrer();
    EXPECT_TRUE(paradas.contains("ovtBarra")) << paradas.join(' ').toStdString();
    EXPECT_TRUE(paradas.contains("ViewProdutos")) << paradas.join(' ').toStdString();
    EXPECT_TRUE(paradas.contains("ovtMatricula")) << paradas.join(' ').toStdString();
    for (const char* soMostra : {"ovtDVendedor", "ovtNomeCliente", "ovtDescricao", "ovtBruto"})
        EXPECT_FALSE(paradas.contains(soMostra)) << soMostra << " in " << paradas.join(' ').toStdString();
    // The customer locked, as a destination's own customer is once loaded, leaves the chain; it
    // comes back when unlocked.
    auto* matricula = w<QLineEdit>(*f, "ovtMatricula");
    matricula->setReadOnly(true);
    paradas = percorrer();
    EXPECT_FALSE(paradas.contains("ovtMatricula")) << paradas.join(' ').toStdString();
    matricula->setReadOnly(false);
    EXPECT_TRUE(percorrer().contains("ovtMatricula"));
}

// Enter on a row takes the line out into the item edits; the chain adds it again as the last line.
TEST_F(CadeiaItemTela, EnterNaLinhaVoltaParaOsCampos) {
    auto f = abrir();
    somar(*f);
    bipar(*f, kProtetor);
    const int antes = f->Estado().QtdeItens();
    ASSERT_EQ(antes, 1);
    auto* lista = w<TFitaDetalheView>(*f, "ViewProdutos");
    lista->setFocus();
    lista->SelecionarLinha(0);
    QTest::keyClick(lista, Qt::Key_Return);
    EXPECT_EQ(f->Estado().QtdeItens(), antes - 1);
    EXPECT_EQ(lista->QtdeLinhas(), antes - 1);
    // The line left the list: the totals no longer count it, even if it never comes back.
    EXPECT_EQ(w<TCurrencyEdit>(*f, "ovtBruto")->ValorArmazenado(), Currency());
    EXPECT_EQ(w<QLineEdit>(*f, "ovtBarra")->text(), kProtetor);
    auto* qtde = w<TCurrencyEdit>(*f, "ovtQtde");
    EXPECT_EQ(qtde->ValorArmazenado(), Currency::fromInteger(1));
    EXPECT_EQ(w<TCurrencyEdit>(*f, "ovtUnitario")->ValorArmazenado(), C("35.00"));
    EXPECT_EQ(f->focusWidget(), qtde);
    qtde->SetValue(Currency::fromInteger(3));
    QTest::keyClick(qtde, Qt::Key_Return);
    ASSERT_EQ(f->Estado().QtdeItens(), antes);
    const TProdutos_Dig& ultima = f->Estado().Item(antes - 1);
    EXPECT_EQ(ultima.Produto.CodBarra, kProtetor);
    EXPECT_EQ(ultima.InfoProduto.Quantidade, 3);
    EXPECT_EQ(linhaVista(*f, antes - 1).mid(0, 3),
              (QStringList{"3", "PROTETOR SOLAR FPS50 FR 120ML", "105.00"}));
    EXPECT_EQ(w<TCurrencyEdit>(*f, "ovtBruto")->ValorArmazenado(), C("105.00"));
    EXPECT_EQ(textos(), QStringList{});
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
        TValoresDigitados tela;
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

// A scanner's leading zeros are dropped from the text, whatever its length: a product's barcode may
// have 20 digits, more than a machine word's number holds, and a longer code is one no product has.
TEST_F(CadeiaItemTela, CodigoDeBarrasLongoProcuradoComoFoiBipado) {
    const QString longo = "78910004004031234567";  // 20 digits, as the catalogue keeps barcodes
    execSql("update estcad set cad_cod_barra='" + longo + "' where cad_codigo=1004");
    struct Volta {
        ~Volta() { execSql("update estcad set cad_cod_barra='" + kProtetor + "' where cad_codigo=1004"); }
    } volta;
    auto f = abrir();
    somar(*f);
    bipar(*f, "00" + longo);
    EXPECT_EQ(textos(), QStringList{});
    ASSERT_EQ(f->Estado().QtdeItens(), 1);
    EXPECT_EQ(f->Estado().Item(0).Produto.Codigo, "1004");

    LimparTranscricao();
    Enfileirar(Resposta::Valor("N"));
    bipar(*f, "1234567890123456789012345");
    EXPECT_EQ(textos(), QStringList{"Produto não localizado no Sistema. Deseja cadastra-lo agora?"});
    EXPECT_EQ(f->Estado().QtdeItens(), 1);
}

// A code refused after another product was shown leaves nothing of that product beside it: no
// description, no quantity, and the quantity closed until a product is found.
TEST_F(CadeiaItemTela, CodigoRecusadoLimpaOProdutoAnterior) {
    auto f = abrir();
    bipar(*f, kProtetor);  // "add 1" off: the product waits for its quantity
    ASSERT_FALSE(w<QLineEdit>(*f, "ovtDescricao")->text().isEmpty());
    Enfileirar(Resposta::Valor("N"));
    bipar(*f, "999999");
    EXPECT_EQ(textos(), QStringList{"Produto não localizado no Sistema. Deseja cadastra-lo agora?"});
    EXPECT_TRUE(w<QLineEdit>(*f, "ovtBarra")->text().isEmpty());
    EXPECT_TRUE(w<QLineEdit>(*f, "ovtDescricao")->text().isEmpty());
    EXPECT_EQ(w<TCurrencyEdit>(*f, "ovtQtde")->ValorArmazenado(), Currency());
    EXPECT_TRUE(w<TCurrencyEdit>(*f, "ovtQtde")->isReadOnly());
    EXPECT_EQ(f->focusWidget(), w<QLineEdit>(*f, "ovtBarra"));
    // Enter in the quantity cannot add the product scanned before.
    EXPECT_EQ(f->Estado().QtdeItens(), 0);
}

// A product found takes the cursor to the per-item CFOP box, and the box shows it has it.
TEST_F(CadeiaItemTela, CFOPDoItemMostraQueTemOCursor) {
    auto f = abrir();
    QApplication::setActiveWindow(f.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    auto* cfop = w<QComboBox>(*f, "BoxCFOPItem");
    ASSERT_TRUE(cfop->isVisible());
    EXPECT_FALSE(amareloVisto(cfop));
    bipar(*f, kProtetor);
    ASSERT_EQ(f->focusWidget(), cfop) << textos().join(" | ").toStdString();
    EXPECT_TRUE(amareloVisto(cfop));
    EXPECT_FALSE(amareloVisto(w<QComboBox>(*f, "BoxFilial"))) << "the cursor is in one place";
    salvarGaleria(f.get(), "mrq415_foco_cfop_item");

    QTest::keyClick(cfop, Qt::Key_Return);
    EXPECT_EQ(f->focusWidget(), w<TCurrencyEdit>(*f, "ovtQtde"));
    EXPECT_FALSE(amareloVisto(cfop));
}

}  // namespace
