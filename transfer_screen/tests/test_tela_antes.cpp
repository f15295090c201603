// The checks of the posting run before its transaction that a user meets on the screen, on the demo
// chain: the hand-written M1 note asks the paper note's number and date and posts under that number,
// refuses a number already posted and opens the form again, and stops with nothing posted when the
// form is closed; a customer return whose lines name seller 990 or an unknown seller, or whose sale
// was paid by QR, is refused before anything is opened.
#include <QComboBox>
#include <QFile>
#include <QTimer>

#include "consumer_fiscal/uClass_NFCeConfig.h"
#include "controls/ui/CurrencyEdit.h"
#include "controls/ui/DateEdit.h"
#include "documents/uClass_Transferencia.h"
#include "documents/uClass_Venda.h"
#include "fiscal/ui/uInfoNFManuscrita.h"
#include "framework/TransacaoHost.h"
#include "payments/ui/uDesdobraAux.h"
#include "transfer_screen/ResultadoModulo.h"
#include "transfer_screen/TributacaoItem.h"
#include "transfer_screen/tests/ItemTributacaoTeste.h"
#include "transfer_screen/tests/TelaCentralTeste.h"

namespace {

using namespace PoliticaCaixas;
using namespace mrqtest;

const QString kGelAntes = "7891000700701";

class TelaAntes : public TelaCentral {
protected:
    static void SetUpTestSuite() {
        IniciarCentral();
        PrepararDemo({"07_transfer_screen_destino.sql", "07_transfer_screen_processar.sql",
                      "07_transfer_screen_venda.sql", "08_fiscal_infocompl.sql", "10_customers.sql",
                      "11_payments.sql"});
        execSql(
            "insert into parmodnf (mod_id, mod_tipo_documento, mod_descricao, mod_modelo_livro) values "
            "(1, 1, 'Nota Fiscal', '01')");
    }
    static void f4(TFMRQ415& f) { QTest::keyClick(w<QLineEdit>(f, "ovtBarra"), Qt::Key_F4); }

    // An M1 transfer to branch 2 on the branch's hand-written series "1", two lines.
    std::unique_ptr<TFMRQ415> transferenciaManuscrita() {
        LimparTranscricao();
        ParametrosHost::Definir(P::NotaModelo1Padrao, "1");  // the branch's model-1 printer: M1
        auto f = abrirTela();
        EXPECT_EQ(f->Estado().Operacao(), 0);
        EXPECT_EQ(f->Get_IndexTipoNota(), 0) << "M1";
        auto* filial = w<QComboBox>(*f, "BoxFilial");
        filial->setFocus();
        QTest::keyClick(filial, Qt::Key_Down);
        QTest::keyClick(filial, Qt::Key_Return);  // the highlighted branch taken
        auto* vendedor = w<QLineEdit>(*f, "ovtVendedor");
        vendedor->setFocus();
        vendedor->clear();
        QTest::keyClicks(vendedor, "2");
        QTest::keyClick(vendedor, Qt::Key_Return);
        auto* serie = w<QComboBox>(*f, "BoxSerie");
        {
            const QSignalBlocker quieto(serie);
            if (serie->findText("1") < 0) serie->addItem("1");
            serie->setCurrentIndex(serie->findText("1"));
        }
        EXPECT_EQ(f->LoadNaturezaOperacao(w<QComboBox>(*f, "BoxCFOPItem"), "SP"), "");
        somar(*f);
        bipar(*f, kProtetor);
        bipar(*f, kGelAntes);
        EXPECT_EQ(f->Estado().QtdeItens(), 2) << textos().join(" | ").toStdString();
        LimparTranscricao();
        return f;
    }
    static QString notasM1() {
        return q(
            "select group_concat(lct_nota order by lct_nota) from estlct1t where lct_fg=1 and lct_tipo=" +
            QString::number(TClass_Transferencia::Get_NumTipo(TipoOperacaoTransf::TransferenciaMod01)));
    }
};

// Drives each dialog of type D that opens while `acao` runs with the next driver of the list (each
// opening is a new dialog, perhaps at the address of the last one).
template <class D>
void conduzirDialogosAntes(const std::vector<std::function<void(D*)>>& condutores,
                           const std::function<void()>& acao) {
    size_t proximo = 0;
    QTimer relogio;
    relogio.setInterval(5);
    QObject::connect(&relogio, &QTimer::timeout, [&] {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!d || d->property("conduzido").toBool() || proximo >= condutores.size()) return;
        d->setProperty("conduzido", true);
        QApplication::setActiveWindow(d);
        QCoreApplication::processEvents();
        condutores[proximo++](d);
    });
    relogio.start();
    acao();
    relogio.stop();
    EXPECT_EQ(proximo, condutores.size()) << "dialogs opened";
}

void confirmarManuscrita(TFInfoNFManuscrita* d, const QString& numero) {
    d->ovtNumeroNF->selectAll();
    QTest::keyClicks(d->ovtNumeroNF, numero);
    QTest::keyClick(d->ovtNumeroNF, Qt::Key_Return);
    QTest::keyClick(d->ovtEmissaoNF, Qt::Key_Return);
    QTest::keyClick(d->ovtEmissaoNF, Qt::Key_Return);
}

TEST_F(TelaAntes, NotaM1ManuscritaLancadaComONumeroDoPapel) {
    const QString antes = notasM1();
    auto f = transferenciaManuscrita();
    const QDate hoje = H_D_S(1, 1, 0).date();
    conduzirDialogosAntes<TFInfoNFManuscrita>({[&](TFInfoNFManuscrita* d) {
                                                  EXPECT_EQ(d->ovtModeloNF->text(), "01 - Nota Fiscal");
                                                  EXPECT_EQ(d->ovtSerieNF->text(), "1");
                                                  EXPECT_EQ(d->ovtEmissaoNF->text(),
                                                            hoje.toString("dd/MM/yyyy"));
                                                  confirmarManuscrita(d, "7301");
                                              }},
                                              [&] { f4(*f); });
    EXPECT_EQ(textos(), QStringList{}) << "a note written by hand is not printed";
    ASSERT_TRUE(f->ProcessamentoConcluido());
    EXPECT_EQ(notasM1(), antes.isEmpty() ? "7301" : antes + ",7301");
    EXPECT_EQ(
        q("select concat_ws('|', lct_serie, date_format(lct_dt_emissao, '%d/%m/%Y')) from estlct1t where "
          "lct_fg=1 and lct_nota=7301"),
        "--|" + hoje.toString("dd/MM/yyyy"))
        << "the transfer key holds no series without the series switch";
    EXPECT_EQ(q("select count(*) from estlct2t where lct_fg=1 and lct_nota=7301"), "2");
    EXPECT_FALSE(Em_Transacao());

    // The same number again: refused, the form opens again; closed, nothing is posted and the
    // entry stays.
    auto g = transferenciaManuscrita();
    mensagens(2);
    conduzirDialogosAntes<TFInfoNFManuscrita>(
        {[](TFInfoNFManuscrita* d) { confirmarManuscrita(d, "7301"); },
         [](TFInfoNFManuscrita* d) { QTest::keyClick(d->ovtNumeroNF, Qt::Key_Escape); }},
        [&] { f4(*g); });
    EXPECT_EQ(textos(),
              (QStringList{"A Nota Fiscal M1 manuscrita de número 7301 e série 1 já foi lançada.\rVerifique "
                           "se o número da nota a lançar foi informado corretamente",
                           "Para continuar o lançamento da Nota Fiscal M1 Manuscrita, informe os dados "
                           "solicitados"}));
    EXPECT_FALSE(g->ProcessamentoConcluido());
    EXPECT_EQ(notasM1(), antes.isEmpty() ? "7301" : antes + ",7301");
    EXPECT_EQ(g->Estado().QtdeItens(), 2);
    EXPECT_FALSE(Em_Transacao());
    EXPECT_TRUE(w<QWidget>(*g, "ovbProcessar1")->isEnabled());
}

// A customer return of the demo's sale 500: refused before the confirmation when a line names
// seller 990 or a seller that does not exist, or when the sale was paid by QR; a sale of a
// Pharmalink transaction asks whether to go on. Nothing is opened or posted, the entry stays.
TEST_F(TelaAntes, RetornoClienteRecusadoAntesDaTransacao) {
    const QString pharmalink =
        "A venda sendo devolvida foi originada a partir de uma transação Pharmalink. A operação Retorno de "
        "Cliente "
        "não cancela a transação na Pharmalink. Para cancelar a transação na Pharmalink, acesse o MRQ420 - "
        "Cancelamentos. Deseja continuar mesmo assim?";
    struct Caso {
        const char* nome;
        int vendedor1, vendedor2;
        std::uint8_t tecnologia;
        QString mensagem;
        bool marcaPharmalink = false;
    } casos[] = {
        {"Pharmalink sale, the user does not go on", 2, 0, 0, pharmalink, true},
        {"seller 990 on the second line", 2, 990, 0,
         "O item \"1004 PROTETOR SOLAR FPS50\" está vinculado ao vendedor \"990\" e isto não é possível "
         "(mensagem de segurança)"},
        {"a seller that does not exist", 2, 9876, 0,
         "Alguns itens estão sem código de vendedor atribuído (mensagem de segurança)"},
        {"sale paid by QR", 2, 0, 2,
         "Esta é uma venda que utiliza a Tecnologia de Pagamento QR Vexo e portanto o retorno deverá ser "
         "feito "
         "via Lançamentos >> Faturamento >> Retorno de Cliente."},
    };
    const QString notas = q("select count(*) from estlct1v");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        execSql(
            QStringLiteral("update parcmp set cmp_tecnologia_pagamento=%1 where cmp_fg=1 and cmp_mod_pgto=1")
                .arg(c.tecnologia));
        execSql("delete from vdainf1 where vda_fg=1 and vda_nota=500");
        if (c.marcaPharmalink)
            execSql(
                "insert into vdainf1 (vda_fg, vda_tipo, vda_nota, vda_serie, vda_operacao, vda_str_info, "
                "vda_dt_emissao) values (1, 8, 500, '--', 23, 'PHARMALINK', '2026-12-01')");
        auto f = abrirTela();
        escolherOperacao(*f, "Retorno Cliente");
        ASSERT_EQ(f->Estado().Operacao(), 6);
        cabecalho(*f, "1");
        vendaDevolvida(*f);
        auto* vendedor = w<QLineEdit>(*f, "ovtVendedor");
        vendedor->setFocus();
        vendedor->clear();
        QTest::keyClicks(vendedor, "2");
        QTest::keyClick(vendedor, Qt::Key_Return);
        const auto devolver = [&](const char* codigo, int seq, int vendedorLinha) {
            std::unique_ptr<TProdutos_Dig> i = linhaProduto(codigo, 1, "35.00");
            i->InfoProduto.SeqItemOrigem = seq;
            ASSERT_EQ(f->Admitir_TributacaoItem(*i), "") << codigo;
            TMarcasItem m;
            m.Vendedor = vendedorLinha;
            f->Estado().Adicionar_Item(std::move(i), m);
        };
        devolver("1001", 1, c.vendedor1);
        devolver("1004", 2, c.vendedor2);
        LimparTranscricao();
        Enfileirar(Resposta::Valor(c.marcaPharmalink ? "N" : ""));
        f4(*f);
        EXPECT_EQ(textos(), QStringList{c.mensagem}) << "refused before the confirmation";
        EXPECT_FALSE(f->ProcessamentoConcluido());
        EXPECT_FALSE(Em_Transacao());
        EXPECT_EQ(q("select count(*) from estlct1v"), notas);
        EXPECT_EQ(f->Estado().QtdeItens(), 2);
    }
    execSql("update parcmp set cmp_tecnologia_pagamento=0 where cmp_fg=1 and cmp_mod_pgto=1");
    execSql("delete from vdainf1 where vda_fg=1 and vda_nota=500");
}

// The NFC-e test run asks the issue mode, then the payment split of the net total, then the
// availability; a split left with Esc stops before the third question. With every answer given the
// run goes on to the posting's own checks: this entry has no customer, so nothing is posted.
TEST_F(TelaAntes, HomologacaoNFCePerguntaAntesDeLancar) {
    // The branch's NFC-e configuration in the homologation environment (sealed with the branch's
    // customer number, 1).
    execSql("insert into parnfce (nfce_fg, nfce_ambiente) values (1, '" +
            TClass_NFCeConfig::CriptografarAmbienteNFCe(1, "1") + "')");
    ASSERT_EQ(Oferta_NFCe(1).Ambiente, 1);
    const auto escolherLista = [](TfDesdobraAux* d, const char* nome) {
        auto* box = d->findChild<QComboBox*>(nome);
        ASSERT_NE(box, nullptr) << nome;
        QTest::keyClick(box, Qt::Key_Return);
    };
    const auto dividir = [](TfDesdobraAux* d, bool pagar) {
        auto* dinheiro = d->findChild<TCurrencyEdit*>("ovtValorDinheiroNFCe");
        auto* total = d->findChild<TCurrencyEdit*>("ovtValorTotalVendaNFCe");
        ASSERT_TRUE(dinheiro && total);
        EXPECT_EQ(total->text(), "35") << "the net total of the entry";
        if (!pagar) return QTest::keyClick(dinheiro, Qt::Key_Escape);
        QTest::keyClicks(dinheiro, "35");
        for (const char* nome :
             {"ovtValorDinheiroNFCe", "ovtValorChequeNFCe", "ovtValorAPrazoNFCe", "ovtValorOutros"})
            QTest::keyClick(d->findChild<TCurrencyEdit*>(nome), Qt::Key_Return);
    };
    const auto entrada = [&] {
        auto f = abrirTela();
        escolherOperacao(*f, OperacoesNota::Texto(11));
        EXPECT_EQ(f->Estado().Operacao(), 11);
        cabecalho(*f);
        auto* vendedor = w<QLineEdit>(*f, "ovtVendedor");
        vendedor->setFocus();
        vendedor->clear();
        QTest::keyClicks(vendedor, "2");
        QTest::keyClick(vendedor, Qt::Key_Return);
        // The line as the item chain leaves it: the sun cream at 35.00, the totals shown.
        std::unique_ptr<TProdutos_Dig> linha = linhaProduto("1004", 1, "35.00");
        EXPECT_EQ(f->Admitir_TributacaoItem(*linha), "");
        f->Estado().Adicionar_Item(std::move(linha), TMarcasItem{});
        f->Calcular_Totais();
        EXPECT_EQ(f->Estado().QtdeItens(), 1);
        LimparTranscricao();
        return f;
    };
    const QString notas = q("select count(*) from estlct1v");
    auto f = entrada();
    mensagens(1);
    conduzirDialogosAntes<TfDesdobraAux>({[&](TfDesdobraAux* d) { escolherLista(d, "boxNFCeHomologacao"); },
                                          [&](TfDesdobraAux* d) { dividir(d, false); }},
                                         [&] { f4(*f); });
    EXPECT_EQ(textos(), QStringList{"Erro ao lançar desdobramento de valores na NFCe. Processo abortado"});

    LimparTranscricao();
    mensagens(1);
    conduzirDialogosAntes<TfDesdobraAux>(
        {[&](TfDesdobraAux* d) { escolherLista(d, "boxNFCeHomologacao"); },
         [&](TfDesdobraAux* d) { dividir(d, true); },
         [&](TfDesdobraAux* d) { escolherLista(d, "boxNFCeHomologacaoDisponibilidade"); }},
        [&] { f4(*f); });
    EXPECT_EQ(textos(), QStringList{"Falta informar EMPRESA/CLIENTE"});
    EXPECT_FALSE(f->ProcessamentoConcluido());
    EXPECT_FALSE(Em_Transacao());
    EXPECT_EQ(q("select count(*) from estlct1v"), notas);
    EXPECT_EQ(f->Estado().QtdeItens(), 1);

    // F6 cancels the branch's last test NFC-e; without one the user is told to issue one first.
    LimparTranscricao();
    mensagens(1);
    QTest::keyClick(w<QLineEdit>(*f, "ovtBarra"), Qt::Key_F6);
    EXPECT_EQ(textos(),
              QStringList{"Erro ao obter dados da ultima NFC-e emitida. Gere nova nota para realizar o "
                          "cancelamento"});
    execSql("delete from parnfce where nfce_fg = 1");
}

}  // namespace
