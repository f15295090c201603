// The taxes of a 100-item transfer note through the facade, as the screen asks for them: the cost
// per item split into the lookups served from the database (taxation with the note's rules, CFOP,
// PIS/COFINS) and the arithmetic of the calculator.
//   bench_tax_item [items] [rounds]   (needs the private server: scripts/db start)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "framework/ParametrosHost.h"
#include "platform/host/dk_cmyf.h"
#include "tax/TributacaoLancamento.h"
#include "testing/TestEnvironment.h"

namespace {

// Fills the tables the facade reads: one company, CFOP 5152, a PIS rate of 1.65 and a COFINS rate
// of 7.6, one PIS/COFINS rule, and for each item a product with an SP taxation row. Items 3, 6, 9
// and so on get a base reduction of 10 and the rest 0, so the calculator runs both cases.
void fixture(int itens) {
    // Deleting first lets each run start from the same rows, whatever earlier runs left.
    for (const char* t : {"scfemp", "estcad", "tribproduto", "tribprodutoretido", "paricm3", "scfcfo", "parpis1",
                          "parcof1", "partribpiscof", "parregrauf"})
        mrqtest::execSql(QStringLiteral("delete from %1").arg(QString::fromLatin1(t)));
    mrqtest::execSql("insert into scfemp (scf_fg, scf_razao, scf_estado, scf_enquadramento) values (1, 'LOJA', 'SP', 2)");
    mrqtest::execSql("insert into scfcfo (cfo_cfop, cfo_tipo) values (5152, 6)");
    mrqtest::execSql("insert into parpis1 values (1, 'PIS', 1, 1.65)");
    mrqtest::execSql("insert into parcof1 values (1, 'COFINS', 1, 7.6)");
    mrqtest::execSql("insert into partribpiscof values (1, 2, '3004', '2000-01-01', '2099-12-31', '0,7', '5152', 0, 1, 1, 0)");
    for (int i = 1; i <= itens; ++i) {
        mrqtest::execSql(QStringLiteral("insert into estcad (cad_codigo, cad_descricao, cad_ncm) values (%1, 'P', '30049099')").arg(i));
        mrqtest::execSql(QStringLiteral("insert into tribproduto (trib_cod_produto, trib_uf_destino, trib_fg, "
                                        "trib_aliq_icms, trib_fundo_probreza, trib_tipo_tributacao, "
                                        "trib_perc_red_bc_icms) values (%1, 'SP', 0, 18, 2, 0, %2)")
                             .arg(i)
                             .arg(i % 3 == 0 ? 10 : 0));
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Defaults to 100 items and 20 rounds when no arguments are given.
    const int itens = argc > 1 ? std::atoi(argv[1]) : 100;
    const int voltas = argc > 2 ? std::atoi(argv[2]) : 20;
    mrqtest::useDatabase();
    ParametrosHost::Definir(ParametroHost::FilialLogada, "1");
    ParametrosHost::Definir(ParametroHost::VersaoBanco, "5.0.140.0");
    fixture(itens);

    TParametroTributacaoLancamento par;
    par.Tabela = 1;
    par.Filial = 1;
    par.TipoFinalidade = 1;
    TTributacaoLancamento facade(par);

    // These outlive both timed loops: the arithmetic loop reads the taxation objects the lookup
    // loop fetched in the same round.
    std::vector<std::unique_ptr<TTributacao>> tributacoes(itens);
    std::vector<std::unique_ptr<TNI_NotaImposto_Item>> notas(itens);
    QElapsedTimer relogio;
    qint64 consultas = 0, aritmetica = 0;
    for (int v = 0; v < voltas; ++v) {
        relogio.start();
        for (int i = 0; i < itens; ++i) {
            notas[i] = std::make_unique<TNI_NotaImposto_Item>(true);
            notas[i]->CFOP->lct_cfop_lcto = 5152;
            P_GetTributacaoLancamento_InicioDaVenda r;
            r.Codigo_Produto = i + 1;
            r.UFDestino = "SP";
            r.TipoContribuinte = 0;
            r.PresencaComprador = 0;
            r.CFOP = 5152;
            r.Tipo_Finalidade_Programa_MRQ415 = 0;
            r.Tipo_NotaLancar = 2;
            // Each round's result replaces the previous round's in the same slot, which releases
            // the old object.
            tributacoes[i] = facade.GetTributacaoLancamento_InicioDaVenda(r);
            P_AlteraCFOP pc;
            pc.Tributacao = tributacoes[i].get();
            pc.UFDestino = "SP";
            pc.TipoOperacao = 6;
            // This needs the taxation object fetched just above, so it must come after that call.
            facade.SetCFOP_ConformeRegraNota(pc, *notas[i]->CFOP);
            TReg_ESTCAD produto;
            produto.Codigo = QString::number(i + 1);
            produto.NCM = "30049099";
            facade.SetPisCofins(*notas[i]->PisCofins, produto, QString(), 6, *notas[i]->CFOP, QDate(2026, 12, 12));
        }
        // The elapsed nanoseconds build up over every round; the restart below times only the
        // arithmetic.
        consultas += relogio.nsecsElapsed();
        relogio.start();
        for (int i = 0; i < itens; ++i) {
            P_CalculoImposto p;
            // The quantity cycles from 3 to 9 and the raw unit value rises by 1111 per item: item
            // 0 gets 3 and 123457, and item 8 gets 4 and 132345.
            p.InfoProduto.Quantidade = 3 + i % 7;
            p.InfoProduto.ValorUnitario = Currency::fromRaw(123457 + 1111 * i);
            p.Tributacao = tributacoes[i].get();
            p.UFDestino = "SP";
            p.PresencaComprador = 0;
            p.TipoContribuinte = 0;
            p.Tabela = 2;
            p.Tipo_Finalidade_Programa_MRQ415 = 0;
            facade.CalculaImpostos(p, *notas[i]);
        }
        aritmetica += relogio.nsecsElapsed();
    }
    // Turns total nanoseconds into microseconds per item: 100 items over 20 rounds give 2,000,000,
    // so 200,000,000 ns reads as 100 us.
    const double porItem = static_cast<double>(itens) * voltas * 1000.0;
    std::printf("items %d x %d rounds\n", itens, voltas);
    std::printf("lookups per item: %.1f us\n", consultas / porItem);
    std::printf("arithmetic per item: %.2f us\n", aritmetica / porItem);
    // A value above 1 means the arithmetic takes more than 5 us per item.
    std::printf("ratio arithmetic_us_per_item_over_5us: %.2f\n", aritmetica / porItem / 5.0);
    // Called last, after all work through the facade has ended.
    Host_Finalizar();
    return 0;
}
