#pragma once
// A paper transfer note posted through the posting run's classes without a window
// (TProcessamentoNota with TLancamentoTransferencia), as the screen hands it over: the demo
// chain's tax rules, a line taxed as the screen taxes it, the products of a branch and the note.
// Shared by the posting benchmarks and the tests that post many notes.

#include <QFile>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <stdexcept>

#include "documents/ListaItens.h"
#include "framework/ParametrosHost.h"
#include "products/uClass_Lote.h"
#include "products/uClass_Produto.h"
#include "tax/ProdutosDig.h"
#include "testing/TestEnvironment.h"
#include "transfer_screen/LancamentoTransferencia.h"
#include "transfer_screen/ProcessamentoNota.h"
#include "transfer_screen/TributacaoItem.h"
#include "transfer_screen/tests/ItemTributacaoTeste.h"

namespace semtela {

// A paper transfer as the screen hands it to the run: `quantos` lines, product n on line n, one unit
// at 10.00 each, from `filial` (also the physical branch, the prefix of the number) to `destino`.
struct Nota {
    TListaItens itens;
    TEntradaNota entrada;
    Nota(int quantos, const TProdutos_Dig& tributada, int filial = 7, int destino = 8);
    // One more line: `produto`, a lot-controlled product, `porLote` units of each lot.
    void AdicionarLinhaComLotes(const TProdutos_Dig& tributada, int produto, const QStringList& lotes,
                                int porLote);
};

// Nanoseconds of one run: from the begin to the end of the last line, and the lines alone.
struct Tempos {
    qint64 nota = 0;
    qint64 itens = 0;
};

namespace detalhe {

inline qint64 agoraNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

inline std::unique_ptr<TProdutos_Dig> copia(const TProdutos_Dig& tributada) {
    auto item = std::make_unique<TProdutos_Dig>();
    item->NotaImposto = tributada.NotaImposto->Clone();
    item->Tributacao = tributada.Tributacao->Clone();
    return item;
}

}  // namespace detalhe

// The demo chain's branches, products and tax rules, on which the screen's tax step computes a line.
inline void CarregarDemo() {
    for (const char* arquivo :
         {"03_masterdata.sql", "04_products.sql", "07_transfer_screen_tributacao.sql"}) {
        QFile f(mrqtest::sourceDir() + "/db/demo/" + arquivo);
        if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(std::string("no demo file ") + arquivo);
        mrqtest::execSql(QString::fromUtf8(f.readAll()));
    }
}

// The taxes of a line as the screen computes them (admission, then the note's pass with PIS/COFINS):
// a demo medicine of one unit at 10.00, transferred within SP by branch 1. Every line of the notes
// carries a copy, so each posts its tax row with values and its tax records.
inline std::unique_ptr<TProdutos_Dig> LinhaTributada() {
    ParametrosHost::Definir(ParametroHost::FilialLogada, QStringLiteral("1"));
    ParametrosHost::Definir(ParametroHost::UFFilialLogada, QStringLiteral("SP"));
    TTributacaoItem tela;
    TContextoTributacaoItem& c = tela.Contexto;
    c.Operacao = 0;
    c.UFDestino = c.UFFilial = QStringLiteral("SP");
    c.TipoNota = 1;
    c.DataHoraLancamento = QDateTime::currentDateTime();
    tela.Criar_TributacaoLancamento(0, false, 1, QDate::currentDate());
    mrqtest::CaixaCFOPTeste caixa;
    QString st = tela.LoadNaturezaOperacao(caixa, QStringLiteral("SP"));
    auto item = std::make_unique<TProdutos_Dig>();
    TClass_Produto produto(3);
    if (st.isEmpty()) produto.Consultar(QStringLiteral("1001"), false, 1, st);
    if (st.isEmpty()) {
        produto.Get_Reg_ESTCAD(item->Produto);
        item->InfoProduto.Quantidade = 1;
        item->InfoProduto.ValorUnitario = Currency::fromInteger(10);
        item->InfoProduto.GrupoPrincipal = 1;
        st = tela.Admitir_TributacaoItem(caixa, *item);
    }
    if (st.isEmpty()) tela.CalcularICMS({item.get()}, st);
    if (!st.isEmpty() || !item->NotaImposto || !item->Tributacao)
        throw std::runtime_error("tax step: " + st.toStdString());
    return item;
}

// Products 1 to `quantos` (in the catalogue when `catalogo`) in `filial` with a stock that never runs
// out, and the transfer's chart-of-accounts link of the branch.
inline void Produtos(int quantos, int filial, bool catalogo = true) {
    QStringList cad, deFilial, aux;
    for (int p = 1; p <= quantos; ++p) {
        cad << QStringLiteral("(%1, '%2', 'PRODUTO %1', 1)").arg(p).arg(7890000000000LL + p);
        deFilial << QStringLiteral("(%1, %2, 1000000, 3.10, 6.99, 5.20, 3.1, 1)").arg(filial).arg(p);
        aux << QStringLiteral("(%1, 0, 1)").arg(p);
    }
    if (catalogo) {
        mrqtest::execSql(
            "insert into estcad (cad_codigo, cad_cod_barra, cad_descricao, cad_tipo_produto) values " +
            cad.join(','));
        mrqtest::execSql("insert into ligaux (aux_codigo, aux_tipo, aux_auxiliar) values " + aux.join(','));
    }
    mrqtest::execSql(
        "insert into estcad1 (cad_fg, cad_codigo, cad_qtde_estoque, cad_pcusto, cad_pconsumo, "
        "cad_pfabrica, cad_custo_medio, cad_tributacao) values " +
        deFilial.join(','));
    // The transfer's chart-of-accounts link.
    mrqtest::execSql(
        QStringLiteral("insert into scclig (lig_fg, lig_operacao, lig_grupo, lig_conta) values (%1, 5, 1, 2)")
            .arg(filial));
}

inline Nota::Nota(int quantos, const TProdutos_Dig& tributada, int filial, int destino) {
    for (int seq = 1; seq <= quantos; ++seq) {
        auto item = detalhe::copia(tributada);
        item->Produto.Codigo = QString::number(seq);
        item->Produto.CodBarra = QString::number(7890000000000LL + seq);
        item->Produto.PCusto = Currency::fromInteger(3);
        item->Produto.TipoProduto = Currency::fromInteger(1);
        item->InfoProduto.Quantidade = 1;
        item->InfoProduto.ValorUnitario = Currency::fromInteger(10);
        itens.Adicionar(std::move(item));
    }
    entrada.Operacao = 0;
    entrada.TipoNota = 1;
    entrada.FilialLogada = filial;
    entrada.FilialFisica = QString::number(filial);
    entrada.FilialDestino = destino;
    entrada.Vendedor = 1;
    entrada.Empresa = QStringLiteral("9000");
    entrada.Cliente = QString::number(destino);
    entrada.DataHora = QDateTime::currentDateTime();
    entrada.Hora = entrada.DataHora.time().toString(QStringLiteral("HH:mm:ss"));
    entrada.CFOPCaixa = 5152;
    entrada.ValorNota = Currency::fromInteger(10 * quantos);
    entrada.Usuario = QStringLiteral("BENCH");
    entrada.Aplicacao = QStringLiteral("FMRQ415");
}

inline void Nota::AdicionarLinhaComLotes(const TProdutos_Dig& tributada, int produto,
                                         const QStringList& lotes, int porLote) {
    auto item = detalhe::copia(tributada);
    item->Produto.Codigo = QString::number(produto);
    item->Produto.CodBarra = QString::number(7890000000000LL + produto);
    item->Produto.PCusto = Currency::fromInteger(3);
    item->Produto.TipoProduto = Currency::fromInteger(1);
    item->InfoProduto.Quantidade = porLote * static_cast<int>(lotes.size());
    item->InfoProduto.ValorUnitario = Currency::fromInteger(10);
    for (int i = 0; i < lotes.size(); ++i)
        TClass_Lote::Add_LoteToString(item->InfoProduto.Lotes, lotes[i], QDate(), QDate(2030, 1, 31), porLote,
                                      QString(), i == 0);
    entrada.ValorNota = entrada.ValorNota + Currency::fromInteger(10 * item->InfoProduto.Quantidade);
    TMarcasItem marcas;
    marcas.ControlaLote = true;
    itens.Adicionar(std::move(item), marcas);
}

// One run of the posting frame: header, then every line with its tax row and stock; `confirmar`
// false ends it with a stop, so that the frame rolls it back. "" when it went as asked, else the
// failure (shown or raised).
inline QString Postar(TLancamentoTransferencia& l, Nota& nota, bool confirmar, Tempos* tempos = nullptr) {
    TNotaTransferenciaLancada lancada;
    qint64 antesItens = 0, fim = 0;
    QString falha;
    TProcessamentoNota run;
    run.Falhou = [&](const QString& status, const TPassoProcessar&) {
        if (status != QLatin1String("<.NO_MSG.>")) falha = status;
    };
    const qint64 inicio = detalhe::agoraNs();
    try {
        run.Executar({{QString(), QString(), QString(),
                       [&] { return l.Lancar_Registro_MovimentacaoTrn(nota.entrada, nota.itens, lancada); }},
                      {QString(), QString(), QString(),
                       [&] {
                           antesItens = detalhe::agoraNs();
                           const QString st =
                               l.Lancar_Registro_MovimentacaoItens(nota.entrada, nota.itens, lancada);
                           fim = detalhe::agoraNs();
                           return st;
                       }},
                      {QString(), QString(), QString(),
                       [&] { return confirmar ? QString() : QStringLiteral("<.NO_MSG.>"); }}});
    } catch (const std::exception& e) {
        falha = QString::fromUtf8(e.what());
        if (falha.isEmpty()) falha = QStringLiteral("falha sem mensagem");
    }
    if (tempos) {
        tempos->itens = fim - antesItens;
        tempos->nota = fim - inicio;
    }
    return falha;
}

}  // namespace semtela
