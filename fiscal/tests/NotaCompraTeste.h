#pragma once
// Purchase-side and complementary notes as they are stored, on the demo chain (branch 1, SP;
// supplier 100 in Sao Paulo), with the tax entries the builders read: each item CST 00 with ICMS
// 18% of its value and PIS/COFINS CST 01, its freight in the item's extras.

#include <QString>
#include <QStringList>
#include <vector>

#include "masterdata/RegistrosNota.h"
#include "tax/NotaImpostoCTRL.h"
#include "testing/TestEnvironment.h"

namespace notacompra {

inline constexpr int kFornecedor = 100;

struct Item {
    int seq;
    int produto;
    int qtde;
    int total;  // whole reais
    int cfop;
    int freteCentavos;  // the item's freight
};

// The CFOPs the notes use: losses (demo), return to a supplier, and the complementary ICMS ones.
inline void CarregarCFOPs() {
    mrqtest::execSql(
        "insert into scfcfo (cfo_cfop, cfo_tipo, cfo_descricao) values (5927, 14, 'PERDAS E VENCIMENTOS'), "
        "(5202, 12, 'DEVOLUCAO DE COMPRA PARA COMERCIALIZACAO'), (5102, 36, 'COMPLEMENTO DE ICMS'), "
        "(1102, 35, 'COMPLEMENTO DE ICMS ENTRADA'); "
        "insert into parcfop (cfop_id, cfop_devolucao, cfop_piscofins) values (5202, '1', 0); "
        "update cpacdf set cdf_cod_bairro = '1', cdf_fone = '1133334444', cdf_cep = '01001-000', "
        "cdf_endereco_num = '50' where cdf_cod_forn = 100");
}

// The tax entries of each item under the note's key (`base` 1 purchase side, 3 complementary).
inline void GravarImpostos(int base, int tipo, int nota, std::int64_t participante,
                           const std::vector<Item>& itens, const QString& serie = QStringLiteral("1")) {
    TNotaImpostoCTRL ctrl(1);
    for (const Item& i : itens) {
        TNI_ChaveItem k;
        k.lct_fg = 1;
        k.lct_base_oper = static_cast<std::int16_t>(base);
        k.lct_tipo = static_cast<std::int16_t>(tipo);
        k.lct_nota = nota;
        k.lct_serie = serie;
        k.lct_seq = i.seq;
        k.lct_codigo_participante = participante;
        TNI_NotaImposto_Item e(false);
        e.CFOP = std::make_shared<TNI_LctoCFOP>();
        e.CFOP->Chave = k;
        e.CFOP->lct_cfop_lcto = i.cfop;
        e.CFOP->lct_cst_csosn = 0;
        e.CFOP->lct_cst_pis = e.CFOP->lct_cst_cofins = 1;
        e.ICMS = std::make_shared<TNI_LctoICMS>();
        e.ICMS->Chave = k;
        e.ICMS->lct_modalidade_bc = 3;
        e.ICMS->lct_valor_bc = Currency::fromInteger(i.total);
        e.ICMS->lct_perc = Currency::fromInteger(18);
        e.ICMS->lct_valor_icms =
            Currency::fromInteger(i.total) * Currency::fromInteger(18) / Currency::fromInteger(100);
        e.PisCofins = std::make_shared<TNI_LctoPisCofins>();
        e.PisCofins->Chave = k;
        if (i.freteCentavos > 0) {
            e.Extras = std::make_shared<TNI_LctoExtras>();
            e.Extras->Chave = k;
            e.Extras->lct_vlr_frete = Currency::fromRaw(i.freteCentavos * 100LL);
        }
        ctrl.InsertUpdate_NotaImpostoItem(e, true);
    }
}

// A purchase-side note of kind `tipo` from supplier 100, series 1, with its items and their taxes;
// `freteCentavos` and `tipoFrete` are the header's freight and its NF-e modality code.
inline void GravarNota(TOperacaoCompra tipo, int nota, const std::vector<Item>& itens, int freteCentavos = 0,
                       int tipoFrete = 0, int cfopNota = 5927, const QString& serie = QStringLiteral("1")) {
    const int t = TTiposNotaCompra::Get_NumTipo(tipo);
    int total = 0;
    QStringList linhas;
    for (const Item& i : itens) {
        total += i.total;
        linhas << QStringLiteral("(1, %1, %2, %3, '%9', %4, %5, %6, %7, %8)")
                      .arg(t)
                      .arg(nota)
                      .arg(kFornecedor)
                      .arg(i.seq)
                      .arg(i.produto)
                      .arg(i.qtde)
                      .arg(i.total)
                      .arg(i.cfop)
                      .arg(serie);
    }
    mrqtest::execSql(
        QStringLiteral(
            "insert into estlct1c (lct_fg, lct_tipo, lct_nota, lct_cod_forn, lct_serie, lct_dt_emissao, "
            "lct_dt_emissao_nf, lct_nat_oper, lct_vlr_nota, lct_usuario, lct_hora, lct_modelo) values "
            "(1, %1, %2, %3, '%8', current_date, current_date, %4, %5, 'TESTE', "
            "date_format(now() - interval 1 minute, '%H:%i:%s'), '55'); "
            "insert into estlct4c (lct_fg, lct_tipo, lct_nota, lct_cod_forn, lct_serie, lct_vlr_frete, "
            "lct_tipo_frete) values (1, %1, %2, %3, '%8', %6, %7); "
            "insert into estlct2c (lct_fg, lct_tipo, lct_nota, lct_cod_forn, lct_serie, lct_seq, "
            "lct_codigo, lct_qtde, lct_vlr_total, lct_cfop) values ")
            .arg(t)
            .arg(nota)
            .arg(kFornecedor)
            .arg(cfopNota)
            .arg(total + freteCentavos / 100.0, 0, 'f', 2)
            .arg(freteCentavos / 100.0, 0, 'f', 2)
            .arg(tipoFrete)
            .arg(serie) +
        linhas.join(','));
    GravarImpostos(1, t, nota, kFornecedor, itens, serie);
}

// The link of a return to the note it returns (link type 2), by access key or by the origin's
// number (a model-1 reference of supplier 100).
inline void Vincular(TOperacaoCompra tipo, int nota, int notaOrigem, const QString& chave) {
    mrqtest::execSql(
        QStringLiteral(
            "insert into vinclct (lct_fg, lct_tipo, lct_nota, lct_cod_forn, lct_serie, lct_base_oper, "
            "lct_tipo_vinculo, lct_seq_vinc, lct_vinc_base_oper, lct_vinc_fg, lct_vinc_tipo, "
            "lct_vinc_nota, lct_vinc_cod_forn, lct_vinc_serie, lct_vinc_dt_emissao, "
            "lct_vinc_chave_nfe) values (1, %1, %2, %3, '1', 1, 2, 1, 1, 1, %4, %5, %3, '01', "
            "current_date, '%6')")
            .arg(TTiposNotaCompra::Get_NumTipo(tipo))
            .arg(nota)
            .arg(kFornecedor)
            .arg(TTiposNotaCompra::Get_NumTipo(TOperacaoCompra::Compra))
            .arg(notaOrigem)
            .arg(chave));
}

// Which origin item (by sequence) a returned item returns.
inline void ItemOrigem(TOperacaoCompra tipo, int nota, int seq, int seqOrigem) {
    mrqtest::execSql(
        QStringLiteral("insert into cprinf2 (cpr_fg, cpr_tipo, cpr_nota, cpr_serie, cpr_seq, "
                       "cpr_cod_forn, cpr_operacao, cpr_str_info) values (1, %1, %2, '1', %3, %4, "
                       "5, '%5')")
            .arg(TTiposNotaCompra::Get_NumTipo(tipo))
            .arg(nota)
            .arg(seq)
            .arg(kFornecedor)
            .arg(seqOrigem));
}

}  // namespace notacompra
