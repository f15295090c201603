#pragma once
// Sale-side notes as the posting stores them on the demo chain (branch 1, series "1").

#include <QString>

#include "documents/uClass_Venda.h"
#include "masterdata/RegistrosNota.h"
#include "tax/NotaImpostoCTRL.h"
#include "testing/TestEnvironment.h"

namespace notavenda {

inline TReg_ChaveNotaVenda chave(TOperacaoVenda op, int numero) {
    TReg_ChaveNotaVenda c;
    c.FG = 1;
    c.Operacao = op;
    c.Nota = numero;
    c.Serie = "1";
    return c;
}

struct Nota {
    TOperacaoVenda op;
    int numero;
    QString empresa = "9000", cliente = "2";
    int natureza = 5102;
    int cfop1 = 5102, cfop2 = 5405;  // item 1 taxed at 18 %, item 2 under tax substitution
    QString vencimentoLote = "2028-06-30";
};

// The note as the posting leaves it: header, two items (ten of 1001 for 100.00, six of 1002 for
// 60.00 from one lot), their tax entries and the lot movement.
inline void gravar(const Nota& n) {
    const int tipo = TTiposNotaVenda::Get_NumTipo(n.op);
    mrqtest::execSql(
        QStringLiteral("insert into estlct1v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_cod_vend, "
                       "lct_empresa, lct_cod_cliente, lct_dt_emissao, lct_nat_oper, lct_vlr_nota, "
                       "lct_base_icm1, lct_vlr_icm1, lct_usuario, lct_hora) values (1, %1, %2, '1', 1, "
                       "%3, %4, current_date, %5, 160, 100, 18, 'TESTE', "
                       "date_format(now() - interval 1 minute, '%H:%i:%s'))")
            .arg(tipo)
            .arg(n.numero)
            .arg(n.empresa, n.cliente)
            .arg(n.natureza));
    mrqtest::execSql(
        QStringLiteral("insert into estlct2v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, "
                       "lct_codigo, lct_qtde, lct_vlr_total) values (1, %1, %2, '1', 1, 1001, 10, "
                       "100), (1, %1, %2, '1', 2, 1002, 6, 60)")
            .arg(tipo)
            .arg(n.numero));
    mrqtest::execSql(
        QStringLiteral("insert into lotmov (mov_fg, mov_base_oper, mov_nota, mov_tipo, mov_serie, "
                       "mov_cod_forn, mov_codigo, mov_seq_in_nf, mov_seq_item_lote, mov_lote, "
                       "mov_vcto, mov_qtde_lote, mov_reg_ms) values (1, 0, %1, %2, '1', 1, 1002, 2, "
                       "1, 'AM2310X', '%3', 6, '1054321000022')")
            .arg(n.numero)
            .arg(tipo)
            .arg(n.vencimentoLote));
    TNotaImpostoCTRL ctrl(1);
    for (int seq = 1; seq <= 2; ++seq) {
        TNI_ChaveItem k;
        k.lct_fg = 1;
        k.lct_base_oper = 0;
        k.lct_tipo = static_cast<std::int16_t>(tipo);
        k.lct_nota = n.numero;
        k.lct_serie = "1";
        k.lct_seq = seq;
        TNI_NotaImposto_Item e(false);
        e.CFOP = std::make_shared<TNI_LctoCFOP>();
        e.CFOP->Chave = k;
        e.CFOP->lct_cfop_lcto = seq == 1 ? n.cfop1 : n.cfop2;
        e.CFOP->lct_cst_csosn = seq == 1 ? 0 : 60;
        e.CFOP->lct_cst_pis = e.CFOP->lct_cst_cofins = seq == 1 ? 1 : 4;
        e.PisCofins = std::make_shared<TNI_LctoPisCofins>();
        e.PisCofins->Chave = k;
        if (seq == 1) {
            e.ICMS = std::make_shared<TNI_LctoICMS>();
            e.ICMS->Chave = k;
            e.ICMS->lct_modalidade_bc = 3;
            e.ICMS->lct_valor_bc = Currency::fromInteger(100);
            e.ICMS->lct_perc = e.ICMS->lct_valor_icms = Currency::fromInteger(18);
            e.PisCofins->lct_base_pis = e.PisCofins->lct_base_cofins = Currency::fromInteger(100);
            e.PisCofins->lct_perc_pis = e.PisCofins->lct_valor_pis = Currency::fromRaw(16500);
            e.PisCofins->lct_perc_cofins = e.PisCofins->lct_valor_cofins = Currency::fromRaw(76000);
        } else {
            e.ICMSSTRet = std::make_shared<TNI_LctoICMSSTRet>();
            e.ICMSSTRet->Chave = k;
            e.ICMSSTRet->lct_valor_bc_st_ret = Currency::fromInteger(50);
            e.ICMSSTRet->lct_perc_icms_st_ret = Currency::fromInteger(18);
            e.ICMSSTRet->lct_valor_icms_st_ret = Currency::fromInteger(4);
            e.ICMSSTRet->lct_valor_icms_substituto = Currency::fromInteger(5);
        }
        ctrl.InsertUpdate_NotaImpostoItem(e, true);
    }
}

}  // namespace notavenda
