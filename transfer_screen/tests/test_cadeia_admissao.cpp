// Admission of a product by operation and the quantity step against the stock, on the demo
// products (a services product and an inactive one added here), without a window.
#include <gtest/gtest.h>

#include <QFile>
#include <utility>

#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "products/uClass_Lote.h"
#include "products/uClass_Produto.h"
#include "products/uClass_TipoProduto.h"
#include "tax/TributacaoProdutoCTRL.h"
#include "testing/Printers.h"
#include "testing/TestEnvironment.h"
#include "transfer_screen/CadeiaItem.h"
#include "transfer_screen/LotesItem.h"

namespace {

using P = ParametroHost;

class CadeiaItemAdmissao : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static bool carregado = false;  // both suites of this file share the database
        if (std::exchange(carregado, true)) return;
        mrqtest::useDatabase();
        for (const char* arquivo : {"03_masterdata.sql", "03_masterdata_cadastros.sql", "04_products.sql"}) {
            QFile demo(mrqtest::sourceDir() + "/db/demo/" + arquivo);
            ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
            mrqtest::execSql(QString::fromUtf8(demo.readAll()));
        }
        mrqtest::execSql(
            "insert into esttdp (tdp_tipo_produto, tdp_descricao, tdp_grupo_principal, tdp_exigir_ms, "
            "tdp_situacao) "
            "values (14, 'SERVICOS', 14, '0', 0);"
            "insert into estcad (cad_codigo, cad_cod_barra, cad_descricao, cad_apresentacao, "
            "cad_tipo_produto, "
            "cad_situacao) values (1007, '7891000700707', 'APLICACAO DE INJETAVEL', 'UN', 14, 0), "
            "(1008, '7891000800804', 'XAROPE ANTIGO', 'FR 100ML', 3, 1);"
            "insert into estcad1 (cad_fg, cad_codigo, cad_qtde_estoque, cad_pcusto, cad_pconsumo) values "
            "(1, 1007, 0, 1.00, 10.00), (1, 1008, 5, 2.00, 4.00);");
    }
    void SetUp() override {
        ParametrosHost::Definir(P::FilialLogada, "1");
        ParametrosHost::Definir(P::UFFilialLogada, "SP");
        ParametrosHost::Definir(P::VersaoBanco, "138.1.2.15");
        ParametrosHost::Definir(P::GrupoPrincipalProduto, "0");
        ParametrosHost::Definir(P::AcessoImobilizado, "1");
        PoliticaCaixas::SetModo(PoliticaCaixas::Modo::Roteirizado);
        PoliticaCaixas::LimparTranscricao();
    }
    // Looks the product up in a fresh chain of the operation; the admission's answer.
    QString admitir(int operacao, const QString& barra, bool retornoSemVenda = false) {
        estado_ = std::make_unique<TEstadoLancamento>();
        estado_->SetOperacao(operacao);
        estado_->RetornoSemVenda = retornoSemVenda;
        cadeia_ = std::make_unique<TCadeiaItem>(*estado_, modo_, produto_, tipo_, tributacao_);
        cadeia_->Config.Filial = 1;
        cadeia_->Config.UF = "SP";
        bool encontrado = false;
        const QString r = cadeia_->Hit_Produto(barra, encontrado);
        EXPECT_EQ(encontrado, r.isEmpty()) << r.toStdString();
        return r;
    }

    TModoInvocacao modo_;
    TClass_Produto produto_{2};
    TClass_TipoProduto tipo_{3};
    TTributacaoProdutoCTRL tributacao_{4};
    std::unique_ptr<TEstadoLancamento> estado_;
    std::unique_ptr<TCadeiaItem> cadeia_;
};

TEST_F(CadeiaItemAdmissao, PorOperacao) {
    const QString servicos =
        "Caro Usuário, \r\rEste produto pertence ao grupo principal Serviços, consequentemente não controla "
        "estoque. Por isso, lançamentos desse tipo não são permitidos.";
    const QString fidelidade =
        "O produto selecionado pertence a um tipo de produto não liberado para o \"sistema de fidelidade\"";
    const QString imobilizadoPorOperacao =
        "Itens cujo grupo principal do tipo de produto é \"Imobilizado\" não podem ser movimentados por esta "
        "operação.";
    const struct {
        const char* nome;
        int operacao;
        const char* barra;
        QString esperado;
    } casos[] = {
        {"ordinary product in a transfer", 0, "7891000400403", ""},
        {"inactive product", 0, "7891000800804",
         "O item com o código de barras 7891000800804 está inativo. Verifique!"},
        {"inactive product in an agreement note", 5, "7891000800804", ""},
        {"unknown code", 0, "7899999999999", "<.EOF.>"},
        {"services in a transfer", 0, "7891000700707", servicos},
        {"services in a loss", 2, "7891000700707", servicos},
        {"services in use and consumption", 7, "7891000700707", ""},
        {"loyalty exit of a type not released", 3, "7891000400403", fidelidade},
        {"controlled drug in a transfer", 0, "7891000300307", ""},
        {"controlled drug in a loss", 2, "7891000300307", ""},
        {"controlled drug in an unspecified exit", 1, "7891000300307",
         "Saída Não Especificada não permitida para notas que contenham produtos controlados (Antibióticos "
         "ou "
         "Psicotrópicos)."},
        {"ordinary product in a fixed-asset transfer", 4, "7891000400403",
         "Este item não está definido como imobilizado."},
        {"fixed asset in a transfer", 0, "0000000010066", imobilizadoPorOperacao},
        {"fixed asset in a fixed-asset transfer", 4, "0000000010066", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(admitir(c.operacao, QString::fromLatin1(c.barra)), c.esperado);
    }
    ParametrosHost::Definir(P::AcessoImobilizado, "0");
    EXPECT_EQ(admitir(4, "0000000010066"), "Usuário sem acesso a manipular imobilizado.");
}

TEST_F(CadeiaItemAdmissao, MarcasEMisturaComImobilizado) {
    ASSERT_EQ(admitir(0, "7891000300307"), "");
    EXPECT_TRUE(cadeia_->MarcasAtual().SubstanciaControlada) << "clonazepam's substance is reported to SNGPC";
    EXPECT_TRUE(cadeia_->MarcasAtual().ControlaLote);
    EXPECT_TRUE(cadeia_->MarcasAtual().PrecisaLotes());
    EXPECT_EQ(cadeia_->Atual().InfoProduto.Descricao, "CLONAZEPAM 2MG CX 30 COMP");

    // A fixed asset cannot join a list of other groups, nor the other way round.
    ASSERT_EQ(admitir(4, "0000000010066"), "");
    estado_->Adicionar_Item(cadeia_->Atual().Clone());
    bool encontrado = false;
    estado_->SetOperacao(1);
    EXPECT_EQ(cadeia_->Hit_Produto("7891000400403", encontrado),
              "Existem produtos definidos como Imobilizado já lançados, não sendo possível lançar produtos "
              "diferente de Imobilizado com outro grupo de produtos");
    ASSERT_EQ(admitir(1, "7891000400403"), "");
    estado_->Adicionar_Item(cadeia_->Atual().Clone());
    EXPECT_EQ(
        cadeia_->Hit_Produto("0000000010066", encontrado),
        "Este produto está definido como Imobilizado, e existem outros grupos de produtos informados não "
        "sendo possível esta operação");
}

// Stock 24 of the perfume, 20 already in the list: a quantity of 5 is short.
TEST_F(CadeiaItemAdmissao, FaltaDeEstoque) {
    const QString recusa =
        "O produto \"PROTETOR SOLAR FPS50 FR 120ML\" não possui quantidade em estoque e o sistema está "
        "parametrizado para não aceitar esta operação. Impossível continuar";
    const struct {
        const char* nome;
        int operacao;
        const char* parametro66;
        bool senha, libera;
        int quantidade;
        QString esperado;
        bool ok;
    } casos[] = {
        {"enough stock", 0, "0", false, false, 4, "", true},
        {"short, the group may not go negative", 0, "0", false, false, 5, recusa, false},
        {"short, the group may go negative", 0, "1", false, false, 5, "", true},
        {"short, release granted", 0, "1", true, true, 5, "", true},
        {"short, release refused", 0, "1", true, false, 5, "", false},
        {"short in use and consumption: no stock check", 7, "0", false, false, 5, "", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ParametrosHost::Definir(P::GrupoPrincipalProduto, QString::fromLatin1(c.parametro66));
        ASSERT_EQ(admitir(c.operacao, "7891000400403"), "");
        auto linha = cadeia_->Atual().Clone();
        linha->InfoProduto.Quantidade = 20;
        estado_->Adicionar_Item(std::move(linha));
        cadeia_->Config.SenhaEstoqueNegativo = c.senha;
        int liberacoes = 0;
        cadeia_->Servicos.LiberarEstoqueNegativo = [&] {
            ++liberacoes;
            return c.libera;
        };
        bool ok = false;
        EXPECT_EQ(cadeia_->IWant_ProcQtde(c.quantidade, 24, ok), c.esperado);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(liberacoes, c.senha ? 1 : 0);
        EXPECT_EQ(cadeia_->Atual().InfoProduto.Quantidade, c.ok ? c.quantidade : 0);
    }
    // A controlled drug short of stock is refused whatever the parameters.
    ParametrosHost::Definir(P::GrupoPrincipalProduto, "1");
    ASSERT_EQ(admitir(0, "7891000300307"), "");
    cadeia_->MarcasAtual().ControladoReceita = true;
    bool ok = true;
    EXPECT_TRUE(cadeia_->IWant_ProcQtde(31, 30, ok)
                    .endsWith("é um medicamento controlado (Psicotrópico/Antibiótico) e não possui "
                              "quantidade em estoque. Impossível "
                              "continuar"));
    EXPECT_FALSE(ok);
}

class CadeiaItemLotes : public CadeiaItemAdmissao {
protected:
    // The lots of the admitted product for operation `op`; `escolher` answers the exit dialog.
    QString escolherLotes(int op, const QString& barra, int quantidade, const QString& escolha = QString()) {
        EXPECT_EQ(admitir(op, barra), "");
        cadeia_->Atual().InfoProduto.Quantidade = quantidade;
        lotes_ = std::make_unique<TLotesItem>(estado_->Itens(), modo_);
        lotes_->Config.Filial = 1;
        lotes_->Config.Operacao = op;
        lotes_->Hoje = [] { return QDate(2026, 12, 12); };
        pedidos_.clear();
        lotes_->EscolherSaida = [this, escolha](const TPedidoLoteSaida& p, QString& escolhidos) {
            pedidos_ << p.Lotes;
            escolhidos = escolha;
            return !escolha.isEmpty();
        };
        return lotes_->Get_Lote_Vcto_Produto(cadeia_->Atual());
    }
    static QString lote(const char* nome, int qtde, QDate validade = QDate(2027, 6, 30)) {
        QString t;
        TClass_Lote::Add_LoteToString(t, QString::fromUtf8(nome), QDate(), validade, qtde, "1", false);
        return t;
    }
    std::unique_ptr<TLotesItem> lotes_;
    QStringList pedidos_;
};

TEST_F(CadeiaItemLotes, EscolhaDoLoteAoDigitar) {
    // One lot that covers the quantity: taken without the dialog on operations 1, 2 and 4 only.
    EXPECT_EQ(escolherLotes(1, "7891000200200", 5), "");
    EXPECT_TRUE(pedidos_.isEmpty());
    EXPECT_EQ(cadeia_->Atual().InfoProduto.Lotes.left(7), "AM2310X");
    EXPECT_EQ(escolherLotes(0, "7891000200200", 5, lote("AM2310X", 5)), "");
    EXPECT_EQ(pedidos_.size(), 1) << "a transfer always asks";
    EXPECT_EQ(escolherLotes(0, "7891000200200", 5),
              "AMOXICILINA 500MG CX 21 CAPS: informe o lote do produto para continuar");

    // What the note already holds of a lot is not free any more; all of it taken refuses the item.
    ASSERT_EQ(admitir(0, "7891000100103"), "");
    auto linha = cadeia_->Atual().Clone();
    linha->InfoProduto.Quantidade = 120;
    linha->InfoProduto.Lotes = lote("DP2401A", 80) + lote("DP2402B", 40);
    TMarcasItem marcas;
    marcas.ControlaLote = true;
    auto estadoCheio = std::move(estado_);
    estadoCheio->Adicionar_Item(std::move(linha), marcas);
    lotes_ = std::make_unique<TLotesItem>(estadoCheio->Itens(), modo_);
    lotes_->Config.Filial = 1;
    lotes_->Config.Operacao = 0;
    auto item = estadoCheio->Item(0).Clone();
    item->InfoProduto.Lotes.clear();
    item->InfoProduto.Quantidade = 1;
    EXPECT_TRUE(lotes_->Get_Lote_Vcto_Produto(*item).startsWith(
        "Todas as quantidades dos lotes deste produto já foram informadas nesta nota"));

    // Lots that do not add up to the stock stop the item.
    mrqtest::execSql("update estcad1 set cad_qtde_estoque = 61 where cad_fg = 1 and cad_codigo = 1002");
    EXPECT_EQ(
        escolherLotes(1, "7891000200200", 5),
        "A soma das quantidades dos lotes cadastrados diverge da quantidade atual em estoque. Verifique para "
        "poder continuar");
    mrqtest::execSql("update estcad1 set cad_qtde_estoque = 60 where cad_fg = 1 and cad_codigo = 1002");
}

// The losses of a stock count take the lots the count found of the product, with no dialog: the
// counted lots (object 1) of the count's key, named by product code or bar code.
TEST_F(CadeiaItemLotes, PerdasDoBalancoTomamOsLotesContados) {
    mrqtest::execSql(
        "insert into parbal (par_colaborador, par_sequencia, par_indice_nota, par_programa, par_objeto, "
        "par_cod_barra, par_nome_lote, par_quantidade, par_fabricacao_lote, par_vcto_lote, par_reg_ms_lote) "
        "values "
        "('ANA', 42, 1, 0, 1, '1002', 'AM2310X', 3, '2025-01-10', '2027-03-31', '1000100020'),"
        "('ANA', 42, 1, 0, 1, '07891000200200', 'AM2399Z', 2, null, '2027-08-31', ''),"
        "('ANA', 42, 1, 0, 1, '1001', 'DP2401A', 9, null, '2027-05-31', ''),"
        "('ANA', 42, 1, 0, 0, '1002', '', 5, null, null, ''),"
        "('ANA', 42, 2, 0, 1, '1002', 'OUTRANOTA', 1, null, null, '')");
    EXPECT_EQ(admitir(2, "7891000200200"), "");
    TProdutos_Dig& item = cadeia_->Atual();
    item.InfoProduto.Quantidade = 5;
    QString esperado;
    TClass_Lote::Add_LoteToString(esperado, "AM2310X", QDate(2025, 1, 10), QDate(2027, 3, 31), 3,
                                  "1000100020", false);
    TClass_Lote::Add_LoteToString(esperado, "AM2399Z", QDate(), QDate(2027, 8, 31), 2, "", false);
    struct Caso {
        const char* nome;
        const char* modo;
        const char* chave;
        QString lotes;
        bool erroMostrado;
    } casos[] = {
        {"the count's lots of this product", "--TOV535", "ANA       0000000420001", esperado, false},
        {"another note of the count", "--TOV535", "ANA       0000000420003", "", false},
        {"an unreadable key", "--TOV535", "ANA       00000XX420001", "", true},
        {"not the losses of a count", "", "ANA       0000000420001", "", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        PoliticaCaixas::LimparTranscricao();
        if (c.erroMostrado) PoliticaCaixas::Enfileirar(PoliticaCaixas::Resposta::Valor(""));
        const TModoInvocacao modo(QString::fromLatin1(c.modo), QString::fromLatin1(c.chave));
        TLotesItem lotes(estado_->Itens(), modo);
        lotes.Config.Filial = 1;
        lotes.Config.Operacao = 2;
        EXPECT_EQ(lotes.Get_LotesBalanco(item.Produto.Codigo, item.Produto.CodBarra), c.lotes);
        EXPECT_EQ(PoliticaCaixas::Transcricao().size(), c.erroMostrado ? 1 : 0);
    }
    PoliticaCaixas::LimparTranscricao();
    // In the count's mode the lot step takes them without asking.
    const TModoInvocacao balanco(QStringLiteral("--TOV535"), QStringLiteral("ANA       0000000420001"));
    TLotesItem lotes(estado_->Itens(), balanco);
    lotes.Config.Filial = 1;
    lotes.Config.Operacao = 2;
    item.InfoProduto.Lotes.clear();
    EXPECT_EQ(lotes.Get_Lote_Vcto_Produto(item), "");
    EXPECT_EQ(item.InfoProduto.Lotes, esperado);
    EXPECT_EQ(PoliticaCaixas::Transcricao().size(), 0);
    mrqtest::execSql("delete from parbal");
}

TEST_F(CadeiaItemLotes, LoteVencidoPerguntaERefazAEscolha) {
    int escolhas = 0;
    EXPECT_EQ(admitir(0, "7891000200200"), "");
    cadeia_->Atual().InfoProduto.Quantidade = 2;
    TLotesItem lotes(estado_->Itens(), modo_);
    lotes.Config.Filial = 1;
    lotes.Config.Operacao = 0;
    lotes.Hoje = [] { return QDate(2027, 4, 1); };  // AM2310X expires in March 2027
    lotes.EscolherSaida = [&](const TPedidoLoteSaida&, QString& escolhidos) {
        ++escolhas;
        escolhidos = lote("AM2310X", 2, QDate(2027, 3, 31));
        return true;
    };
    PoliticaCaixas::Enfileirar(PoliticaCaixas::Resposta::Valor("N"));
    PoliticaCaixas::Enfileirar(PoliticaCaixas::Resposta::Valor("S"));
    EXPECT_EQ(lotes.Get_Lote_Vcto_Produto(cadeia_->Atual()), "");
    EXPECT_EQ(escolhas, 2) << "No starts the choice again";
    EXPECT_EQ(PoliticaCaixas::Transcricao().size(), 2);
}

TEST_F(CadeiaItemLotes, ConferenciaDosLotesAoProcessar) {
    TMarcasItem comLote;
    comLote.ControlaLote = true;
    const auto nota = [&](std::initializer_list<std::pair<QString, int>> entradas) {
        estado_ = std::make_unique<TEstadoLancamento>();
        for (auto [texto, qtde] : entradas) {
            auto item = std::make_unique<TProdutos_Dig>();
            item->Produto.Codigo = "1001";
            item->Produto.Descricao = "DIPIRONA SODICA 500MG";
            item->Produto.Apresentacao = "CX 10 COMP";
            item->InfoProduto.Quantidade = qtde;
            item->InfoProduto.Lotes = texto;
            estado_->Adicionar_Item(std::move(item), comLote);
        }
        TLotesItem lotes(estado_->Itens(), modo_);
        lotes.Config.Filial = 1;
        lotes.Config.Operacao = 0;
        return lotes.Validar_Lotes_Informados(estado_->Itens());
    };
    EXPECT_EQ(nota({{lote("DP2401A", 50), 50}, {lote("DP2401A", 30) + lote("DP2402B", 40), 70}}), "");
    EXPECT_EQ(
        nota({{lote("DP2401A", 50), 50}, {lote("DP2401A", 31), 31}}),
        "DIPIRONA SODICA 500MG CX 10 COMP: a quantidade informada (81) para o lote DP2401A é superior à "
        "quantidade existente em estoque (80)");
    // A lot that has no stock row, its name with a quote in it, passes safely to the statement.
    EXPECT_EQ(
        nota({{lote("DP2401A", 5), 5}, {lote("X\"Y' OR 1", 2), 2}}),
        "DIPIRONA SODICA 500MG CX 10 COMP: o lote \"X\"Y' OR 1\" informado não está cadastrado no sistema. "
        "Provavelmente todas as unidades do lote já saíram do estoque");
    EXPECT_EQ(nota({}), "") << "no line that needs lots";
}

}  // namespace
