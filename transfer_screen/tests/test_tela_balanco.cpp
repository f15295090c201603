// The losses of a stock count ("--TOV535") as the user meets them: the screen opens with the count's
// products entered as typed lines (a product the system does not know is refused and the rest still
// come in), the item edits locked; F4 posts the losses note and, in the same transaction, points
// the count's ledger rows at it, deletes the count's scratch rows and links the count to the note.
// A failure of that link is shown with its cause and nothing of the note stays.
#include <QFile>

#include "documents/uClass_Compra.h"
#include "framework/TransacaoHost.h"
#include "products/uClass_Produto.h"
#include "transfer_screen/BalancoPerdas.h"
#include "transfer_screen/ResultadoModulo.h"
#include "transfer_screen/tests/TelaCentralTeste.h"

namespace {

using namespace PoliticaCaixas;
using namespace mrqtest;

const QString kBalancoAmoxicilina = "7891000200200";  // product 1002, its one lot AM2310X

class TelaBalanco : public TelaCentral {
protected:
    static void SetUpTestSuite() {
        IniciarCentral();
        PrepararDemo({"07_transfer_screen_perdas.sql", "07_transfer_screen_processar.sql"});
    }
    void SetUp() override {
        TelaCentral::SetUp();
        execSql(
            "delete from parbal; delete from ligbal; delete from estraz where raz_fg=1 and "
            "raz_hora in ('14:25:36', '14:25:37')");
    }
    // Count `sequencia` of ANA, note 1: the sunscreen (2), a code the system does not know, the
    // amoxicillin (1) with its counted lot; a product of the count's note 2. Each counted product
    // has the ledger row the count wrote (short key: branch, product, ddmmyy, 3 blanks, hhnnss,
    // sequence), `chave1004` standing for the sunscreen's.
    static QString contagem(int sequencia, const QString& chave1004 = QString()) {
        const QString seq = QString::number(sequencia);
        execSql(
            "insert into parbal (par_colaborador, par_sequencia, par_indice_nota, par_programa, par_objeto, "
            "par_cod_barra, par_nome_lote, par_quantidade, par_chave_estraz, par_vcto_lote) values "
            "('ANA', " +
            seq + ", 1, 0, 0, '" + kProtetor + "', '', 2, '" +
            (chave1004.isEmpty() ? QString("0001001004101226000142536") + "0114253600" : chave1004) +
            "', null),"
            "('ANA', " +
            seq +
            ", 1, 0, 0, '7899999999999', '', 1, '', null),"
            "('ANA', " +
            seq + ", 1, 0, 0, '" + kBalancoAmoxicilina +
            "', '', 1, '00010010021012260001425370114253700', null),"
            "('ANA', " +
            seq + ", 1, 0, 1, '" + kBalancoAmoxicilina +
            "', 'AM2310X', 1, '', '2027-03-31'),"
            "('ANA', " +
            seq + ", 2, 0, 0, '" + kProtetor + "', '', 5, '', null)");
        execSql(
            "insert into estraz (raz_fg, raz_codigo, raz_data, raz_hora, raz_seq, raz_operacao, "
            "raz_documento) "
            "values (1, 1004, '2026-12-10', '14:25:36', '0114253600', 10, 'BAL'),"
            " (1, 1002, '2026-12-10', '14:25:37', '0114253700', 10, 'BAL')");
        return QStringLiteral("ANA       %1%2").arg(sequencia, 9, 10, QChar('0')).arg(1, 4, 10, QChar('0'));
    }
    // The screen of the count: the unknown code's question answered No.
    static std::unique_ptr<TFMRQ415> abrirBalanco(const QString& chave) {
        LimparTranscricao();
        Enfileirar(Resposta::Valor("N"));
        auto f = abrirTela("--TOV535", chave);
        EXPECT_EQ(textos(), QStringList{"Produto não localizado no Sistema. Deseja cadastra-lo agora?"});
        LimparTranscricao();
        return f;
    }
    static void f4Balanco(TFMRQ415& f) {
        Enfileirar(Resposta::Valor("S"));
        Enfileirar(Resposta::Valor("S"));
        QTest::keyClick(w<QLineEdit>(f, "ovtBarra"), Qt::Key_F4);
    }
};

TEST_F(TelaBalanco, ContagemCarregadaPostadaEVinculada) {
    auto f = abrirBalanco(contagem(42));
    ASSERT_EQ(f->Estado().Operacao(), 2);
    ASSERT_EQ(f->Estado().QtdeItens(), 2) << "the unknown code refused, the next product entered";
    EXPECT_EQ(f->Estado().Item(0).Produto.Codigo, "1004");
    EXPECT_EQ(f->Estado().Item(0).InfoProduto.Quantidade, 2);
    EXPECT_EQ(f->Estado().Item(1).InfoProduto.Quantidade, 1);
    EXPECT_TRUE(f->Estado().Item(1).InfoProduto.Lotes.startsWith("AM2310X")) << "the counted lot, not asked";
    for (const char* edit : {"ovtBarra", "ovtQtde", "ovtUnitario"})
        EXPECT_TRUE(w<QLineEdit>(*f, edit)->isReadOnly()) << edit;
    EXPECT_TRUE(f->isVisible()) << "the user posts the note";
    salvarGaleria(f.get(), "mrq415_balanco_carregado");

    f4Balanco(*f);
    EXPECT_EQ(textos(),
              (QStringList{"Confirma o processamento?", "Confirma a impressão de Saídas por Perdas?"}));
    ASSERT_TRUE(f->ProcessamentoConcluido());
    const QString tipo = QString::number(TClass_Compra::Get_NumTipo(TOperacaoCompra::PerdasMod01));
    const QString nota = q("select max(lct_nota) from estlct1c where lct_fg=1 and lct_tipo=" + tipo);
    ASSERT_FALSE(nota.isEmpty());
    EXPECT_EQ(q("select group_concat(concat_ws(':', lct_codigo, lct_qtde) order by lct_seq) from estlct2c "
                "where lct_fg=1 and lct_tipo=" +
                tipo + " and lct_nota=" + nota),
              "1004:2,1002:1");
    // The count's ledger rows now name the losses note.
    EXPECT_EQ(q("select group_concat(concat_ws(':', raz_codigo, raz_operacao, raz_documento, raz_serie, "
                "raz_cli_forn) order by raz_codigo) from estraz where raz_hora in ('14:25:36', '14:25:37')"),
              "1002:14:" + nota + ":01:00001,1004:14:" + nota + ":01:00001");
    EXPECT_EQ(q("select group_concat(concat_ws(':', par_indice_nota, par_objeto)) from parbal"), "2:0")
        << "the scratch rows of the count's note are gone, the other note's stay";
    EXPECT_EQ(q("select concat_ws('|', lig_bal_fg, lig_bal_colaborador, lig_bal_sequencia, lig_lct_fg, "
                "lig_lct_tipo, lig_lct_nota, lig_lct_cod_forn, lig_lct_serie) from ligbal"),
              "1|ANA|42|1|" + tipo + "|" + nota + "|1|01");
    EXPECT_TRUE(logHost().contains("Processar - Atualizar_OperacaoProduto"));
    EXPECT_EQ(Resultado_Modulo().Lancado, 1);
    EXPECT_FALSE(Em_Transacao());
    QCoreApplication::processEvents();
    EXPECT_FALSE(f->isVisible()) << "the screen closes once the count is posted";
}

// A count with nothing counted under its key opens an empty screen, without a word.
TEST_F(TelaBalanco, ContagemVaziaAbreTelaVazia) {
    LimparTranscricao();
    auto f = abrirTela("--TOV535", "ANA       0000000990001");
    EXPECT_EQ(textos(), QStringList{});
    EXPECT_EQ(f->Estado().Operacao(), 2);
    EXPECT_EQ(f->Estado().QtdeItens(), 0);
    EXPECT_TRUE(f->isVisible());
}

// A ledger row that cannot be rewritten, or a link the count's data does not allow: the run stops
// with the cause, nothing of the note, its ledger rows or the count's rows changes, the screen closes.
TEST_F(TelaBalanco, FalhaDoVinculoDesfazTudo) {
    struct Caso {
        const char* nome;
        int sequencia;
        QString chave1004;
        QString causa;
    } casos[] = {
        {"a ledger key that is not a key", 43, "XXXX",
         "Não foi possível atualizar a operação do produto:" + kProtetor + "\n\r"},
        {"a link the count's data does not allow", -1, QString(), "Favor revisar os dados do registro."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        SetUp();
        const QString chave = contagem(c.sequencia, c.chave1004);
        const QString notas = q("select count(*) from estlct1c");
        const QString estoque =
            q("select group_concat(cad_qtde_estoque order by cad_codigo) from estcad1 "
              "where cad_fg=1 and cad_codigo in (1002, 1004)");
        auto f = abrirBalanco(chave);
        ASSERT_EQ(f->Estado().QtdeItens(), 2);
        Enfileirar(Resposta::Valor("S"));
        Enfileirar(Resposta::Valor(""));
        QTest::keyClick(w<QLineEdit>(*f, "ovtBarra"), Qt::Key_F4);
        ASSERT_EQ(textos().size(), 2) << textos().join('\n').toStdString();
        EXPECT_TRUE(
            textos().at(1).startsWith("Houve erro ao gravar vinculo da nota com o balanço: " + c.causa))
            << textos().at(1).toStdString();
        EXPECT_TRUE(textos().at(1).endsWith("\r\rProcesso completamente abortado"));
        // The application's own error box.
        EXPECT_EQ(Transcricao().at(1).caixa.origem, "Mensagem_Aplicacao");
        EXPECT_EQ(Transcricao().at(1).caixa.icone, 2);
        EXPECT_EQ(Transcricao().at(1).caixa.titulo, "Atenção");
        EXPECT_FALSE(f->ProcessamentoConcluido());
        EXPECT_EQ(q("select count(*) from estlct1c"), notas);
        EXPECT_EQ(q("select group_concat(cad_qtde_estoque order by cad_codigo) from estcad1 where cad_fg=1 "
                    "and cad_codigo in (1002, 1004)"),
                  estoque);
        EXPECT_EQ(q("select group_concat(raz_operacao) from estraz where raz_documento='BAL'"), "10,10");
        EXPECT_EQ(q("select count(*) from parbal"), "5");
        EXPECT_EQ(q("select count(*) from ligbal"), "0");
        EXPECT_FALSE(Em_Transacao());
        QCoreApplication::processEvents();
        EXPECT_FALSE(f->isVisible());
    }
}

// The link step alone inside its caller's transaction, the count's second ledger row failing: it
// answers that row's cause at once (the third product is never asked for), keeps the count's
// scratch rows, writes no link and leaves the transaction open for the caller to end. The caller
// commits here, to show what the step itself did.
TEST_F(TelaBalanco, FalhaNoMeioDoRazaoParaEDeixaATransacao) {
    const QString chave = contagem(44);
    TReg_ParametrosModulo parametros{};
    parametros.filial = 1;
    TReg_ESTLCT1c capa;
    capa.FG = 1;
    capa.Tipo = TOperacaoCompra::PerdasMod01;
    capa.Nota = 9001;
    capa.Serie = "01";
    capa.Fornecedor = 1;
    TClass_Produto produto(2);
    QStringList pedidos;
    QString status;
    {
        TransacaoHost transacao;
        status = TBalancoPerdas(parametros, chave, 1)
                     .Atualizar_OperacaoProduto(
                         capa,
                         [&](const QString& codigo) {
                             pedidos << codigo;
                             return true;
                         },
                         produto);
        EXPECT_TRUE(Em_Transacao()) << "the caller's to end";
        transacao.Commit();
    }
    EXPECT_TRUE(status.startsWith("Não foi possível atualizar a operação do produto:7899999999999\n\r"))
        << status.toStdString();
    EXPECT_EQ(pedidos, (QStringList{kProtetor, "7899999999999"}));
    EXPECT_EQ(
        q("select group_concat(concat_ws(':', raz_codigo, raz_operacao, raz_documento) order by raz_codigo) "
          "from estraz where raz_hora in ('14:25:36', '14:25:37')"),
        "1002:10:BAL,1004:14:9001");
    EXPECT_EQ(q("select count(*) from parbal"), "5");
    EXPECT_EQ(q("select count(*) from ligbal"), "0");
}

}  // namespace
