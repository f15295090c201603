#pragma once
// A transfer NF-e note as the posting leaves it stored, on the demo chain: from branch 1 (SP) to
// branch 2 (its customer record 9000/2), series 1, its header, items, tax entries and lots. Items
// alternate: odd ones CST 00 with FCP (product 1001, CFOP 5152), even ones CST 60 with the ICMS and
// FCP retained before and two lots AM2310X and AM2402Y (product 1002, CFOP 5409). Shared by the builder's
// tests and its benchmark.

#include <QDate>
#include <QFile>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>

#include "fiscal/NFeRegistros.h"
#include "fiscal/UtilNFe.h"
#include "framework/ParametrosHost.h"
#include "masterdata/RegistrosNota.h"
#include "tax/NotaImpostoCTRL.h"
#include "testing/ParametrosDemo.h"
#include "testing/TestEnvironment.h"

namespace notatransf {

// The demo chain's branches, cities, customers, products and NF-e configuration rows, and the
// demo host parameters (among them the state table with the IBGE codes and the valid states).
inline void CarregarDemo() {
    for (const char* arquivo : {"03_masterdata.sql", "03_masterdata_cadastros.sql", "04_products.sql",
                                "10_customers.sql", "08_fiscal_nfe.sql", "08_fiscal_modelos.sql"}) {
        QFile f(mrqtest::sourceDir() + "/db/demo/" + arquivo);
        if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(std::string("no demo file ") + arquivo);
        mrqtest::execSql(QString::fromUtf8(f.readAll()));
    }
    // A second lot of product 1002 in branch 1.
    mrqtest::execSql(
        "insert into estlot1 (lot_fg, lot_codigo, lot_lote, lot_fabricacao, lot_vencimento, lot_reg_ms) "
        "values "
        "(1, 1002, 'AM2402Y', '2024-02-01', '2028-06-30', '1054321000022')");
    mrqtest::usarParametrosDemo();
}

inline TReg_ChaveTransf Chave(int numero, const QString& serie = QStringLiteral("1")) {
    TReg_ChaveTransf c;
    c.FG = 1;
    c.Nota = numero;
    c.Tipo = TipoOperacaoTransf::TransferenciaNFe;
    c.Serie = serie;
    return c;
}

inline bool isCst60(int seq) {
    return seq % 2 == 0;
}

// Product 100000 + n for n = 1 to `quantos`: a copy of 1001 (odd n) or of 1002 with its lots (even
// n), catalogue and branch rows, so that every item of a note can name a product of its own.
inline constexpr int kBaseProdutos = 100000;
inline void CriarProdutos(int quantos) {
    const QString seq =
        QStringLiteral(" join seq_1_to_%1 s on t.cad_codigo = if(s.seq mod 2, 1001, 1002)").arg(quantos);
    for (const char* tabela : {"estcad", "estcad1"}) {
        const QString filtro = QString(tabela) == "estcad1" ? " where t.cad_fg = 1" : "";
        mrqtest::execSql(
            QStringLiteral("drop temporary table if exists copia; create temporary table copia as "
                           "select t.*, s.seq as novo from %1 t")
                .arg(tabela) +
            seq + filtro +
            QStringLiteral("; update copia set cad_codigo = %1 + novo; alter table copia drop column "
                           "novo; insert into %2 select * from copia; drop temporary table copia")
                .arg(kBaseProdutos)
                .arg(tabela));
    }
    mrqtest::execSql(
        QStringLiteral("insert into estlot1 (lot_fg, lot_codigo, lot_lote, lot_fabricacao, "
                       "lot_vencimento, lot_reg_ms) select 1, %1 + s.seq, lot_lote, lot_fabricacao, "
                       "lot_vencimento, lot_reg_ms from estlot1 join seq_1_to_%2 s on s.seq mod 2 = 0 "
                       "where lot_fg = 1 and lot_codigo = 1002")
            .arg(kBaseProdutos)
            .arg(quantos));
}

// The note `numero` with `itens` items, stored as the posting stores it.
// With `distintos` item n names product kBaseProdutos + n (CriarProdutos), else 1001 or 1002.
inline void GravarNota(int numero, int itens, const QString& solicitante = QString(),
                       const QString& serie = QStringLiteral("1"), bool distintos = false) {
    const TReg_ChaveTransf chave = Chave(numero, serie);
    const int tipo = TTiposNotaTransf::Get_NumTipo(chave.Tipo);
    QStringList linhas, lotes;
    int total = 0;
    for (int seq = 1; seq <= itens; ++seq) {
        const bool st = isCst60(seq);
        total += st ? 60 : 100;
        linhas << QStringLiteral("(1, %1, %2, '%7', %3, %4, %5, %6)")
                      .arg(tipo)
                      .arg(numero)
                      .arg(seq)
                      .arg(distintos ? kBaseProdutos + seq
                           : st      ? 1002
                                     : 1001)
                      .arg(st ? 6 : 10)
                      .arg(st ? 60 : 100)
                      .arg(serie);
        if (st)
            for (const auto& [n, lote, qtde] : {std::tuple{1, "AM2310X", 4}, std::tuple{2, "AM2402Y", 2}})
                lotes << QStringLiteral(
                             "(1, 2, %1, %2, '%7', 1, %8, %3, %4, '%5', '2028-06-30', %6, '1054321000022')")
                             .arg(numero)
                             .arg(tipo)
                             .arg(seq)
                             .arg(n)
                             .arg(lote)
                             .arg(qtde)
                             .arg(serie)
                             .arg(distintos ? kBaseProdutos + seq : 1002);
    }
    mrqtest::execSql(
        QStringLiteral(
            "insert into estlct1t (lct_fg, lct_tipo, lct_nota, lct_serie, lct_cod_vend, lct_empresa, "
            "lct_cod_cliente, lct_dt_emissao, lct_nat_oper, lct_vlr_nota, lct_base_icm1, lct_vlr_icm1, "
            "lct_usuario, lct_hora, lct_solicitante) values (1, %1, %2, '%7', 1, 9000, 2, current_date, "
            "5152, %3, %4, %5, 'TESTE', date_format(now() - interval 1 minute, '%H:%i:%s'), '%6')")
            .arg(tipo)
            .arg(numero)
            .arg(total)
            .arg((itens + 1) / 2 * 100)
            .arg((itens + 1) / 2 * 18)
            .arg(solicitante)
            .arg(serie));
    mrqtest::execSql(
        "insert into estlct2t (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo, lct_qtde, "
        "lct_vlr_total) values " +
        linhas.join(','));
    if (!lotes.isEmpty())
        mrqtest::execSql(
            "insert into lotmov (mov_fg, mov_base_oper, mov_nota, mov_tipo, mov_serie, mov_cod_forn, "
            "mov_codigo, "
            "mov_seq_in_nf, mov_seq_item_lote, mov_lote, mov_vcto, mov_qtde_lote, mov_reg_ms) values " +
            lotes.join(','));

    TNotaImpostoCTRL ctrl(1);
    for (int seq = 1; seq <= itens; ++seq) {
        TNI_ChaveItem k;
        k.lct_fg = 1;
        k.lct_base_oper = 2;
        k.lct_tipo = static_cast<std::int16_t>(tipo);
        k.lct_nota = numero;
        k.lct_serie = chave.Serie;
        k.lct_seq = seq;
        TNI_NotaImposto_Item e(false);
        e.CFOP = std::make_shared<TNI_LctoCFOP>();
        e.CFOP->Chave = k;
        e.PisCofins = std::make_shared<TNI_LctoPisCofins>();
        e.PisCofins->Chave = k;
        if (!isCst60(seq)) {
            e.CFOP->lct_cfop_lcto = 5152;
            e.CFOP->lct_cst_csosn = 0;
            e.CFOP->lct_cst_pis = e.CFOP->lct_cst_cofins = 1;
            e.ICMS = std::make_shared<TNI_LctoICMS>();
            e.ICMS->Chave = k;
            e.ICMS->lct_tipo_icms = 0;
            e.ICMS->lct_modalidade_bc = 3;
            e.ICMS->lct_valor_bc = Currency::fromInteger(100);
            e.ICMS->lct_perc = e.ICMS->lct_valor_icms = Currency::fromInteger(18);
            e.FCP = std::make_shared<TNI_LctoFCP>();
            e.FCP->Chave = k;
            e.FCP->lct_valor_bc = Currency::fromInteger(100);
            e.FCP->lct_perc_fcp = e.FCP->lct_valor_fcp = Currency::fromInteger(2);
            e.PisCofins->lct_base_pis = e.PisCofins->lct_base_cofins = Currency::fromInteger(100);
            e.PisCofins->lct_perc_pis = e.PisCofins->lct_valor_pis = Currency::fromRaw(16500);
            e.PisCofins->lct_perc_cofins = e.PisCofins->lct_valor_cofins = Currency::fromRaw(76000);
        } else {
            e.CFOP->lct_cfop_lcto = 5409;
            e.CFOP->lct_cst_csosn = 60;
            e.CFOP->lct_cst_pis = e.CFOP->lct_cst_cofins = 4;
            e.ICMSSTRet = std::make_shared<TNI_LctoICMSSTRet>();
            e.ICMSSTRet->Chave = k;
            e.ICMSSTRet->lct_valor_bc_st_ret = Currency::fromInteger(50);
            e.ICMSSTRet->lct_perc_icms_st_ret = Currency::fromInteger(18);
            e.ICMSSTRet->lct_valor_icms_st_ret = Currency::fromInteger(4);
            e.ICMSSTRet->lct_valor_icms_substituto = Currency::fromInteger(5);
            e.FCPSTRet = std::make_shared<TNI_LctoFCPSTRet>();
            e.FCPSTRet->Chave = k;
            e.FCPSTRet->lct_valor_bc_st_ret = Currency::fromInteger(50);
            e.FCPSTRet->lct_perc_fcp_st_ret = Currency::fromInteger(2);
            e.FCPSTRet->lct_valor_fcp_st_ret = Currency::fromInteger(1);
        }
        ctrl.InsertUpdate_NotaImpostoItem(e, true);
    }
}

// Item `seq` of note `numero` made exempt (CST 40) with `valor` of ICMS relieved, motive 9
// ("outros"): its ICMS and FCP entries give way to a relief entry.
inline void Desonerar(int numero, int seq, const Currency& valor) {
    const int tipo = TTiposNotaTransf::Get_NumTipo(Chave(numero).Tipo);
    const QString item =
        QStringLiteral(
            " where lct_fg = 1 and lct_base_oper = 2 and lct_tipo = %1 and lct_nota = %2 and lct_seq = %3")
            .arg(tipo)
            .arg(numero)
            .arg(seq);
    mrqtest::execSql("update lctcfop set lct_cst_csosn = 40" + item + "; delete from lcticms" + item +
                     "; delete from lctfcp" + item);
    auto d = std::make_shared<TNI_LctoDesoneracao>();
    d->Chave.lct_fg = 1;
    d->Chave.lct_base_oper = 2;
    d->Chave.lct_tipo = static_cast<std::int16_t>(tipo);
    d->Chave.lct_nota = numero;
    d->Chave.lct_serie = Chave(numero).Serie;
    d->Chave.lct_seq = seq;
    d->lct_valor_desoneracao = valor;
    d->lct_codigo_motivo = 9;
    TNotaImpostoCTRL(1).InsertUpdate_LctoDesoneracao(d);
}

// The NF-e record as the posting stores it before the builder runs: layout 4.00 and the numeric
// code of the key.
inline TReg_NFELCT Registro() {
    TReg_NFELCT r;
    Limpa_Registro_NFELCT(r);
    r.lct_versao_nfe = Get_VersaoLayoutNFe(3);
    r.lct_chave_seguranca = QStringLiteral("20481632");
    return r;
}

// The record of note `numero` as the posting stores it after the authorisation, with its XML.
inline TReg_NFELCT RegistroAutorizado(int numero, const TReg_RetornoXML& xml,
                                      const TReg_RetornoEnvio& envio) {
    TReg_NFELCT r = Registro();
    r.lct_fg = 1;
    r.lct_nota = numero;
    r.lct_tipo = TTiposNotaTransf::Get_NumTipo(TipoOperacaoTransf::TransferenciaNFe);
    r.lct_serie = QStringLiteral("1");
    r.lct_base_oper = 2;
    r.lct_chave_nfe = xml.ChaveNFe;
    r.lct_situacao = 1;
    r.lct_last_status_cod = envio.CodigoMensagem;
    r.lct_recibo = envio.Protocolo;
    r.lct_dt_processamento = r.lct_dt_emissao = QDateTime::currentDateTime();
    QFile f(xml.XMLFileName);
    if (f.open(QIODevice::ReadOnly)) r.lct_xml = QString::fromUtf8(f.readAll());
    return r;
}

}  // namespace notatransf
