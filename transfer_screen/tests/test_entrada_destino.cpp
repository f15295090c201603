// The mirror of a transfer in the destination branch: the number check of the destination's entry
// note by kind, series form and date, the item confrontation between a transfer and its entry, the
// cross-references of both notes, and the settlement movements of a requisition.
#include <gtest/gtest.h>

#include "documents/uClass_Compra.h"
#include "documents/uClass_Transferencia.h"
#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "testing/Printers.h"
#include "testing/TestEnvironment.h"
#include "transfer_screen/EntradaDestino.h"

namespace {

using namespace PoliticaCaixas;
using P = ParametroHost;

const QDate kHoje(2026, 12, 12);

class EntradaDestino : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        mrqtest::useDatabase();
        mrqtest::execSql(
            "insert into estcad (cad_codigo, cad_descricao) values (10, 'DIPIRONA'), (20, 'ALCOOL')");
    }
    void SetUp() override {
        mrqtest::clearTables(
            {"estlct1c", "estlct4c", "estlct2c", "estlct2t", "cprinf1", "trninf1", "cpatrfreq"});
        ParametrosHost::Definir(P::SerieTresCaracteres, "0");
        ParametrosHost::Definir(P::SerieNaChave, "0");
        SetModo(Modo::Roteirizado);
    }
    // An entry-note header of the destination branch 2, from supplier 1.
    static void entrada(int tipo, int nota, const char* serie, int diasAntes, int fornecedor = 1) {
        const QString data = kHoje.addDays(-diasAntes).toString("yyyy-MM-dd");
        mrqtest::execSql(
            QString("insert into estlct1c (lct_fg, lct_tipo, lct_nota, lct_cod_forn, lct_serie, "
                    "lct_dt_emissao, lct_dt_emissao_nf, lct_vlr_nota) values (2, %1, %2, %3, '%4', "
                    "'%5', '%5', 150.00)")
                .arg(tipo)
                .arg(nota)
                .arg(fornecedor)
                .arg(serie, data));
    }
    QString confere(const char* serie, int fornecedor = 1) {
        return destino.Has_NotaIgual_FilialDestino(2, 500, fornecedor, serie, kHoje);
    }
    TClass_Compra compra{1};
    TClass_Transferencia transferencia{2};
    TEntradaDestino destino{compra, transferencia, "FMRQ415"};
};

TEST_F(EntradaDestino, NumeroNaFilialDestinoPorTipoSerieEData) {
    const QString mensagem =
        "Nota 500 já existente na filial 2 para o fornecedor 1.\rA nota fiscal de Entrada por Transferência "
        "deve "
        "seguir a mesma numeração da transferência que a originou. \rPara continuar, será necessário "
        "cadastrar a "
        "filial origem como um novo fornecedor (Cadastros > Fornecedores) e reconfigurar o processo de "
        "transferências em Parâmetros > Configuração > Config. Transferências).";
    // Nothing there: the number is free.
    EXPECT_EQ(confere("1"), "");
    // A pre-entry of 10 days ago stops the run with the message.
    entrada(8, 500, "01", 10);
    Enfileirar(Resposta::Valor(""));
    EXPECT_EQ(confere("1"), "<.NO_MSG.>");
    EXPECT_EQ(Transcricao().last().caixa.texto, mensagem);
    // One of 40 days ago is skipped and the next series form ("001", read as "00") is free.
    mrqtest::clearTables({"estlct1c"});
    entrada(8, 500, "01", 40);
    const auto antes = Transcricao().size();
    EXPECT_EQ(confere("1"), "");
    EXPECT_EQ(Transcricao().size(), antes);
    // With three-character series the last form finds an old one too: the message still comes.
    ParametrosHost::Definir(P::SerieTresCaracteres, "1");
    entrada(8, 500, "001", 40);
    Enfileirar(Resposta::Valor(""));
    EXPECT_EQ(confere("1"), "<.NO_MSG.>");
    // An entry by transfer (kind 1) is judged the same way when there is no pre-entry.
    ParametrosHost::Definir(P::SerieTresCaracteres, "0");
    mrqtest::clearTables({"estlct1c"});
    entrada(2, 500, "01", 5);
    Enfileirar(Resposta::Valor(""));
    EXPECT_EQ(confere("01"), "<.NO_MSG.>");
    // Another supplier's note of that number does not count; supplier 0 is refused by the read.
    EXPECT_EQ(confere("01", 7), "");
    Enfileirar(Resposta::Valor(""));
    EXPECT_EQ(confere("01", 0), "<.NO_MSG.>");
    EXPECT_TRUE(Transcricao().last().caixa.texto.contains("NOTA E/OU FORNECEDOR"));
}

TEST_F(EntradaDestino, ConfrontoEReferenciasCruzadas) {
    TReg_ChaveTransf trf;
    trf.FG = 1;
    trf.Nota = 100;
    TReg_ChaveCompra ent;
    ent.FG = 2;
    ent.Nota = 100;
    ent.Fornecedor = 1;
    ent.Tipo = TOperacaoCompra::PreCompraPorTransf;
    ent.Serie = "01";
    mrqtest::execSql(
        "insert into estlct2t (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo, lct_qtde) values "
        "(1, 1, 100, '--', 1, 10, 2), (1, 1, 100, '--', 2, 20, 3)");
    const auto itensEntrada = [](int q10, int q20) {
        mrqtest::clearTables({"estlct2c"});
        mrqtest::execSql(QString("insert into estlct2c (lct_fg, lct_tipo, lct_nota, lct_cod_forn, lct_serie, "
                                 "lct_seq, lct_codigo, lct_qtde) values (2, 8, 100, 1, '01', 1, 20, %2), "
                                 "(2, 8, 100, 1, '01', 2, 10, %1)")
                             .arg(q10)
                             .arg(q20));
    };
    // The same products in another order and the same quantities.
    itensEntrada(2, 3);
    EXPECT_EQ(destino.Confronto_Req_Transf(trf, ent), "");
    // Equal totals, one unit moved from one product to the other: the first product in key order.
    itensEntrada(3, 2);
    EXPECT_EQ(destino.Confronto_Req_Transf(trf, ent),
              "PROCESSO TOTALMENTE ABORTADO!\r\rExiste[m] divergência[s] nos itens entre a Transferência e a "
              "Entrada por transferência.\r - Transferência: qtde itens = 2, soma qtdes = 5\r - Entrada por "
              "transferência: qtde itens = 3, soma qtdes = 5");
    // An entry without items is said so.
    mrqtest::clearTables({"estlct2c"});
    EXPECT_EQ(destino.Confronto_Req_Transf(trf, ent), "Requisicao.Carregar_Lista_ItensNF: <.EOF.>");

    EXPECT_EQ(destino.Lancar_InfoPreCompra_ChaveTransf(trf, ent), "");
    EXPECT_EQ(destino.Lancar_InfoPreCompra(ent), "");
    QString recibo;
    EXPECT_EQ(destino.Lancar_Vinc_Trans_Req(trf, ent, recibo), "");
    EXPECT_EQ(recibo, "Entrada por transferência:     100 p/ Filial:   2");
    EXPECT_EQ(
        mrqtest::queryColumn("select concat(cpr_operacao, '=', cpr_str_info) from cprinf1 where cpr_fg = 2 "
                             "and cpr_tipo = 8 and cpr_nota = 100 order by cpr_operacao"),
        (QStringList{"0=" + TClass_Transferencia::Get_ChaveNota(trf), "9=0,1,2"}));
    EXPECT_EQ(mrqtest::queryValue("select trn_str_info from trninf1 where trn_fg = 1 and trn_nota = 100 and "
                                  "trn_operacao = 0"),
              TClass_Compra::Get_ChaveNota(ent, true));
}

TEST_F(EntradaDestino, MovimentosDaRequisicaoEDaTransferencia) {
    TReg_ESTLCT1t capa;
    capa.FG = 1;
    capa.Nota = 100;
    capa.Serie = "--";
    capa.DataEmissao = QDateTime(kHoje, QTime(9, 0));
    capa.ValorNota = Currency::fromInteger(150);
    capa.FGOrigem = 1;
    TReg_ChaveCompra req;
    req.FG = 2;
    req.Nota = 77;
    req.Fornecedor = 1;
    req.Tipo = TOperacaoCompra::PreCompraMnl;
    req.Serie = "01";
    const auto movimentos = [] {
        return mrqtest::queryColumn(
            "select concat(cpa_fg,'/',cpa_origem_lcto,'/',cpa_nota,'/',cpa_tipo,'/',"
            "cpa_valor,'/',length(cpa_vinculo)) from cpatrfreq order by cpa_origem_lcto desc, "
            "cpa_num");
    };
    EXPECT_EQ(destino.Lanca_Movimento_Transferencia_Requisicao(1, capa, req),
              "Finalidade do programa está incorreta de acordo com items de lançamento");
    // A requisition that does not exist any more: nothing at all, and success.
    EXPECT_EQ(destino.Lanca_Movimento_Transferencia_Requisicao(0, capa, req), "");
    EXPECT_TRUE(movimentos().isEmpty());
    // A key without branch: only the transfer's movement, without link.
    EXPECT_EQ(destino.Lanca_Movimento_Transferencia_Requisicao(0, capa, TReg_ChaveCompra()), "");
    EXPECT_EQ(movimentos(), QStringList{"1/0/100/1/150.00/0"});
    mrqtest::clearTables({"cpatrfreq"});
    // The requisition's header exists: its movement is created and the two are linked both ways.
    entrada(7, 77, "01", 3);
    EXPECT_EQ(destino.Lanca_Movimento_Transferencia_Requisicao(0, capa, req), "");
    EXPECT_EQ(movimentos(), (QStringList{"2/1/77/7/150.00/22", "1/0/100/1/150.00/22"}));
    EXPECT_EQ(mrqtest::queryValue("select count(*) from cpatrfreq r join cpatrfreq t on "
                                  "r.cpa_vinculo = concat(lpad(t.cpa_fg,4,'0'), t.cpa_num, '00') and "
                                  "t.cpa_vinculo = concat(lpad(r.cpa_fg,4,'0'), r.cpa_num, '01')"),
              "1");
    // A second run reuses the requisition's movement and adds one transfer movement.
    EXPECT_EQ(destino.Lanca_Movimento_Transferencia_Requisicao(0, capa, req), "");
    EXPECT_EQ(movimentos().size(), 3);
    EXPECT_EQ(mrqtest::queryValue("select count(*) from cpatrfreq where cpa_origem_lcto = 1"), "1");
    // After the NF-e the requisition's movement takes the pre-entry-by-transfer type.
    EXPECT_EQ(destino.Ajusta_Movimento_Transferencia_Requisicao(req), "");
    EXPECT_EQ(mrqtest::queryValue("select cpa_tipo from cpatrfreq where cpa_origem_lcto = 1"), "8");
    req.Nota = 78;
    EXPECT_EQ(destino.Ajusta_Movimento_Transferencia_Requisicao(req), "Erro ao consultar vínculo: <.EOF.>.");
}

}  // namespace
