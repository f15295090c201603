// Sale-side items: pre-sale and note items posted one at a time after the header, each with its
// satellites (information rows, benefit-programme rows, KV7 pendency, seller statistics,
// continuous-use follow-up, promotion-list sale, offer-coverage row); the tax row of a note item;
// and the items and tax rows of a note, and the items of a pre-sale, read into the object's lists.
#include <QRegularExpression>

#include "documents/CredSimples.h"
#include "documents/uClass_ExportaPBM.h"
#include "documents/uClass_ListaTabloideBrix.h"
#include "documents/uClass_Venda.h"
#include "framework/DateUtil.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Texto.h"
#include "framework/UtilTributacao.h"
#include "masterdata/uClass_ListaPromoTabloide.h"
#include "masterdata/uClass_NSUKV7.h"
#include "platform/host/dk_cmyf.h"
#include "products/GrupoPrincipal.h"
#include "products/uClass_MD5RecordsPAF.h"

namespace {

using O = TOperacaoVenda;

// Kind codes handed to the PAF MD5 record, the KV7 pendency and the item-information numbering
// below. They are passed on as they are.
constexpr int kMD5EstPed1 = 10;
constexpr int kOperKV7Produto = 20;
constexpr int kInfoItemTipoDesconto = 7;
constexpr int kInfoItemDescontoCO = 8;
constexpr int kInfoItemOperacao9 = 9;
constexpr int kInfoNotaSequencias = 28;
// Discount kinds whose sale belongs to a promotion list in force.
constexpr int kDescontosLista[] = {14, 23, 28, 29};

// " (case tdp_grupo_principal when 0 then "medicamentos" ... end) as grupoprinc ".
QString casoGrupoPrincipal() {
    // Builds a SQL case that turns the numeric main group into its name. Groups 0 to 18 are
    // covered; any other value matches no branch and comes out NULL.
    QString s = QStringLiteral(" ,(case tdp_grupo_principal");
    for (int i = 0; i < 19; ++i)
        s += QStringLiteral(" when %1 then \"%2\"").arg(i).arg(Nome_GrupoPrincipal(i));
    return s + QStringLiteral(" end) as grupoprinc ");
}

// An information block of a note item.
TReg_VDAINF2 blocoItem(const TReg_CapaVenda& capa, int tipo, int produto, int operacao, int sequencia,
                       const QString& info) {
    // Copies the note's key (branch, number, series, issue date) from the header. The caller
    // supplies the kind, so pre-sales and notes can share this.
    TReg_VDAINF2 b;
    b.FG = capa.FG;
    b.Nota = capa.Nota;
    b.Tipo = tipo;
    b.Serie = capa.Serie;
    b.DataEmissao = capa.DataEmissao;
    b.Operacao = operacao;
    b.Info = info;
    b.Produto = produto;
    b.Sequencia = sequencia;
    return b;
}

// Gives "<seller>," — one comma-ended token of the list in vendedoresContados_.
QString textoItemVendedores(int vendedor) {
    return QString::number(vendedor) + QLatin1Char(',');
}

}  // namespace

// ---- stored forms -------------------------------------------------------------------------------

std::int32_t TClass_Venda::Codifica_QtdeDiaria(Currency q) {
    // A whole quantity is stored as itself, for example 2 → 2. A fractional one is stored as minus
    // its hundredths, for example 1.5 → -150. Zero stays 0.
    if (q.raw() % Currency::kEscala == 0) return static_cast<std::int32_t>(q.truncToInteger());
    return static_cast<std::int32_t>(-(q * 100).roundToInteger());
}

Currency TClass_Venda::Decodifica_QtdeDiaria(std::int32_t armazenada) {
    // Reverses the coding: a positive value is a whole quantity, and anything else is minus
    // hundredths. For example, -150 → 1.50 and 0 → 0.
    if (armazenada > 0) return Currency::fromInteger(armazenada);
    return Currency::fromInteger(-armazenada) / 100;
}

// Maps a discount kind to its stored code: 9 → 3; 10 and 11 → 4; 14, 15, 23 and 24 → 0; the other
// kinds from 12 to 27 → 2; everything else, including 0 to 8 and 28 and above, → 1. The
// information row of kind 7 keeps the uncoded kind.
int TClass_Venda::Codifica_TipoDesconto(int tipo) {
    if (tipo == 9) return 3;
    if (tipo == 10 || tipo == 11) return 4;
    if (tipo == 14 || tipo == 15 || tipo == 23 || tipo == 24) return 0;
    if (tipo > 9 && tipo <= 27) return 2;
    return 1;
}

QString TClass_Venda::Encode_DescontoCO(const TReg_DescontoCO& d) {
    QStringList partes;
    // Writes each value with two decimals, joined by '@'. Decode_DescontoCO splits on the same
    // character.
    for (const Currency& v : d.Valores) partes << v.toString(2);
    return partes.join(u'@');
}

TReg_DescontoCO TClass_Venda::Decode_DescontoCO(const QString& texto) {
    TReg_DescontoCO d;
    // Blank text gives the default record, with no value parsed.
    if (texto.trimmed().isEmpty()) return d;
    const QStringList partes = texto.split(u'@');
    // Reads at most the first five parts. Missing parts keep their defaults, and extra parts are
    // ignored.
    for (int i = 0; i < 5 && i < partes.size(); ++i)
        d.Valores[i] = LeituraCampos::MoedaBranda(partes[i].trimmed());
    return d;
}

// ---- item posting -------------------------------------------------------------------------------

namespace {

// The sale item's columns kept as the record holds them; the note's key comes from the header and
// the discount kind is coded on the way.
using MapaLinha::Forma;
using MapaLinha::SeVazio;
using IV = TReg_ItemVenda;
// Item columns of estlct2v. Each entry gives the column, the parameter, the form, the record
// member and, where present, the value an empty field reads as. postaItemNota writes the key, the
// coded discount kind and the seller around these.
const MapaLinha::Tabela<IV> kItemVenda{
    "estlct2v",
    {{"lct_seq", "seq", Forma::Inteiro, &IV::Sequencia},
     {"lct_codigo", "codigo", Forma::Inteiro, &IV::Produto},
     {"lct_qtde", "qtde", Forma::Inteiro, &IV::Quantidade, SeVazio{0}},
     {"lct_vlr_total", "vlr_total", Forma::Dec2, &IV::ValorTotal, SeVazio{0}},
     {"lct_vlr_descto", "vlr_descto", Forma::Dec2, &IV::ValorDesconto, SeVazio{0}},
     {"lct_perc_desc", "perc_desc", Forma::Dec2, &IV::PercDesconto, SeVazio{0}},
     {"lct_preco_venda", "preco_venda", Forma::Dec2, &IV::PrecoUnitario, SeVazio{0}},
     {"lct_cmv", "cmv", Forma::Dec4, &IV::CMV, SeVazio{0}},
     {"lct_comissao", "comissao", Forma::Dec2, &IV::Comissao, SeVazio{0}},
     {"lct_tipo_produto", "tipo_produto", Forma::Dec2, &IV::TipoProduto, SeVazio{0}},
     {"lct_laboratorio", "laboratorio", Forma::Inteiro, &IV::Laboratorio, SeVazio{0}},
     {"lct_tributacao", "tributacao", Forma::Texto, &IV::Tributacao},
     {"lct_comissao_orig", "comissao_orig", Forma::Dec2, &IV::ComissaoOriginal, SeVazio{0}},
     {"lct_reducao_comissao", "reducao_comissao", Forma::Texto, &IV::ReducaoComissao},
     {"lct_pbm", "pbm", Forma::Inteiro, &IV::PBM, SeVazio{0}}}};

// The pre-sale item's columns kept as the record holds them; the order's key comes from the header
// and the daily quantity, end date and discount kind are coded on the way.
QString descricaoPreVenda(const QString& descricao) {
    // The description is cut to its first 40 characters before it is stored on the pre-sale item.
    return descricao.left(40);
}
// Pre-sale item columns of estped1. PBM goes to ped_is_operadora, and Cancelado is stored as a 0/1
// flag. Daily quantity, end date, discount kind and seller are added by postaItemPreVenda.
const MapaLinha::Tabela<IV> kItemPreVenda{
    "estped1",
    {{"ped_seq", "seq", Forma::Inteiro, &IV::Sequencia},
     {"ped_codigo", "codigo", Forma::Inteiro, &IV::Produto},
     {"ped_preco_venda", "preco_venda", Forma::Dec2, &IV::PrecoUnitario, SeVazio{0}},
     {"ped_qtde", "qtde", Forma::Inteiro, &IV::Quantidade, SeVazio{0}},
     {"ped_vlr_total", "vlr_total", Forma::Dec2, &IV::ValorTotal, SeVazio{0}},
     {"ped_vlr_descto", "vlr_descto", Forma::Dec2, &IV::ValorDesconto, SeVazio{0}},
     {"ped_perc_desc", "perc_desc", Forma::Dec2, &IV::PercDesconto, SeVazio{0}},
     {"ped_cod_barra", "cod_barra", Forma::Texto, &IV::CodigoBarras},
     {"ped_is_operadora", "is_operadora", Forma::Inteiro, &IV::PBM, SeVazio{0}},
     {"ped_descricao_prod", "descricao_prod", Forma::Texto, &IV::Descricao, descricaoPreVenda},
     {"ped_cod_tributacao", "cod_tributacao", Forma::Texto, &IV::Tributacao},
     {"ped_cancelado", "cancelado", Forma::Flag01, &IV::Cancelado},
     {"ped_cod_barra2", "cod_barra2", Forma::Texto, &IV::CodigoBarrasDigitado}}};

// The columns a note's item is read back with beside its own: the note's key, and what the
// posting writes coded; a seller that is not a number is none.
const MapaLinha::Tabela<IV> kItemNFLido{
    "estlct2v",
    {{"lct_fg", "fg", Forma::Inteiro, &IV::FG},
     {"lct_tipo", "tipo", Forma::Inteiro, &IV::Tipo},
     {"lct_nota", "nota", Forma::Inteiro, &IV::Nota},
     {"lct_serie", "serie", Forma::Texto, &IV::Serie},
     {"lct_tipo_descto", "tipo_descto", Forma::Inteiro, &IV::TipoDesconto, SeVazio{0}},
     {"lct_barra_venda", "barra_venda", Forma::Texto, &IV::CodigoBarrasVenda},
     {"lct_cod_vend", "cod_vend", Forma::Inteiro, &IV::VendedorItem, MapaLinha::SeNaoNumero{0}}}};

// The same for a pre-sale's item, read leniently but for its key: an end date that is no date is
// none, and the item's group and seller are those of its product and row.
const MapaLinha::Tabela<IV> kItemPreLido{
    "estped1",
    {{"ped_fg", "fg", Forma::Inteiro, &IV::FG, MapaLinha::NumeroEstrito{}},
     {"ped_pedido", "pedido", Forma::Inteiro, &IV::Nota, MapaLinha::NumeroEstrito{}},
     {"ped_data_termino", "data_termino", Forma::Data, &IV::DataTermino, MapaLinha::DataGuardada{}},
     {"ped_cod_vend", "cod_vend", Forma::Inteiro, &IV::VendedorItem, MapaLinha::SeNaoNumero{0}},
     {"lct_barra_venda", "barra_venda", Forma::Texto, &IV::CodigoBarrasVenda},
     {"tdp_grupo_principal", "grupo_principal", Forma::Inteiro, &IV::GrupoPrincipal, SeVazio{0}},
     {"ped_tipo_descto", "tipo_descto", Forma::Inteiro, &IV::TipoDesconto, SeVazio{0}}}};

// The freight product as its item takes it: its code strictly, a laboratory that is no number as 0.
const MapaLinha::Tabela<IV> kProdutoFrete{
    "estcad",
    {{"cad_codigo", "", Forma::Inteiro, &IV::Produto},
     {"cad_tipo_produto", "", Forma::Dec4, &IV::TipoProduto, SeVazio{0}},
     {"cad_laboratorio", "", Forma::Inteiro, &IV::Laboratorio, MapaLinha::SeNaoNumero{0}},
     {"cad_descricao", "", Forma::Texto, &IV::Descricao}}};

}  // namespace

QString TClass_Venda::Lancar_ItensNota_Fiscal(const TReg_CapaVenda& capa, const TReg_ItemVenda& item,
                                              bool contaVenda, bool usoContinuo, bool estatistica) {
    return Protege(QStringLiteral("Lancar_ItensNota_Fiscal"), [&]() -> QString {
        const QString msg = Valida_InformacaoItens(item);
        if (!msg.isEmpty()) return msg;
        TReg_ItemVenda i = item;
        const Currency limite = Currency::fromRaw(999900);
        // Caps the discount percentage at the raw limit shown. A larger percentage is stored at
        // that limit rather than rejected.
        if (i.PercDesconto > limite) i.PercDesconto = limite;
        // The seller is the item's own only when the per-item seller columns exist; otherwise it
        // is the header's. Everything posted below uses this choice.
        const int vendedor = colunasVendedor_ ? i.VendedorItem : capa.Vendedor;
        // A pre-sale gets only its estped1 row (with its MD5 and kind-7 information row) and the
        // CO discount row. PBM, KV7, statistics, continuous use and promotion list apply to notes
        // only.
        if (isPreVenda(capa.Operacao)) {
            postaItemPreVenda(capa, i, vendedor);
            postaDescontoCO(capa, i);
            return QString();
        }
        postaItemNota(capa, i, vendedor);
        // The benefit-programme row exists only for items with PBM above 0. It carries the item's
        // subsidy under the note's key and sequence.
        if (i.PBM > 0) {
            MapaLinha::Linha l(QStringLiteral("pbmvdaitens"));
            l.inteiro("pbm_fg", "fg", capa.FG)
                .inteiro("pbm_nota", "nota", capa.Nota)
                .inteiro("pbm_tipo", "tipo", Get_NumTipo(capa.Operacao))
                .texto("pbm_serie", "serie", capa.Serie)
                .inteiro("pbm_seq_item", "seq", i.Sequencia)
                .decimal("pbm_vlr_subsidio", "vlr_sub", i.SubsidioPBM)
                .insere(Canal());
        }
        // The KV7 pendency is skipped when the host runs the till offline or the integration is
        // inactive. A product that already has an NSU gets no new pendency.
        if (!ParametrosHost::Ligado(ParametroHost::CaixaOffLine) && isIntegracaoKV7Ativa()) {
            TClass_NSU_KV7 kv7(3);
            QString st;
            const QStringList produto = {QStringLiteral("cad_codigo=%1").arg(i.Produto)};
            if (!kv7.hasNSU(kOperKV7Produto, produto)) kv7.AddPendence(kOperKV7Produto, produto, st);
            // A KV7 failure returns here, after the estlct2v row is written. The statistics,
            // continuous-use, promotion-list and CO rows are then not posted.
            if (!st.isEmpty()) return QStringLiteral("Erro ao gerar pendência para KV7: ") + st;
        }
        // The copy carries the resolved seller because postaEstatisticas marks sellers by
        // item.VendedorItem. AddEstatisticaVenda also reads it when per-item seller columns exist.
        TReg_ItemVenda comVendedor = i;
        comVendedor.VendedorItem = vendedor;
        // Statistics and continuous-use follow-up are posted only when the caller asks and the
        // operation is a sale or a return.
        if (estatistica && isVendaOuRetorno(capa.Operacao)) postaEstatisticas(capa, comVendedor, contaVenda);
        if (usoContinuo && isVendaOuRetorno(capa.Operacao)) postaUsoContinuo(capa, i, vendedor);
        postaListaVigente(capa, i);
        postaDescontoCO(capa, i);
        return QString();
    });
}

void TClass_Venda::postaItemPreVenda(const TReg_CapaVenda& capa, const TReg_ItemVenda& i, int vendedor) {
    // A zero code means there is no daily quantity, so the end date is then written empty,
    // whatever the item holds.
    const std::int32_t diario = Codifica_QtdeDiaria(i.QtdeDiaria);
    MapaLinha::Linha l(QStringLiteral("estped1"));
    l.inteiro("ped_fg", "fg", capa.FG).inteiro("ped_pedido", "pedido", capa.Nota);
    MapaLinha::acrescenta(l, kItemPreVenda, i);
    l.inteiro("ped_qtde_diario", "qtde_diario", diario)
        .data("ped_data_termino", "data_termino", diario == 0 ? QDate() : i.DataTermino.date())
        .inteiro("ped_tipo_descto", "tipo_descto", Codifica_TipoDesconto(i.TipoDesconto));
    if (colunasVendedor_) l.inteiro("ped_cod_vend", "cod_vend", vendedor);
    l.insere(Canal());
    // Records the estped1 row for the PAF MD5 under branch, order and sequence.
    TClass_MD5RecordsPAF::GravarAlterarMD5_Exigida(
        kMD5EstPed1,
        {QStringLiteral("ped_fg=%1").arg(capa.FG), QStringLiteral("ped_pedido=%1").arg(capa.Nota),
         QStringLiteral("ped_seq=%1").arg(i.Sequencia)});
    // Stores the discount kind as typed (uncoded) followed by '@'. MoveSQL_To_RecordItens reads
    // the first token back, because ped_tipo_descto only holds the coded kind.
    TClass_ExportaPBM::Linha_VDAINF2(
        blocoItem(capa, Get_NumTipo(capa.Operacao), i.Produto,
                  TClass_ExportaPBM::Get_VDAINF2_NumOperacao_ByTipoDados(kInfoItemTipoDesconto), i.Sequencia,
                  QString::number(i.TipoDesconto) + QLatin1Char('@')),
        false)
        .insere(Canal());
}

void TClass_Venda::postaItemNota(const TReg_CapaVenda& capa, const TReg_ItemVenda& i, int vendedor) {
    MapaLinha::Linha l(QStringLiteral("estlct2v"));
    l.inteiro("lct_fg", "fg", capa.FG)
        .inteiro("lct_tipo", "tipo", Get_NumTipo(capa.Operacao))
        .inteiro("lct_nota", "nota", capa.Nota);
    // The series is part of the key only when serieNaChave_ is set. The other writers and readers
    // here follow the same rule.
    if (serieNaChave_) l.texto("lct_serie", "serie", capa.Serie);
    MapaLinha::acrescenta(l, kItemVenda, i);
    // Only the coded kind is stored on the note item. kItemNFLido reads that code back without
    // decoding it.
    l.inteiro("lct_tipo_descto", "tipo_descto", Codifica_TipoDesconto(i.TipoDesconto));
    if (colunasVendedor_) l.inteiro("lct_cod_vend", "cod_vend", vendedor);
    l.insere(Canal());
}

void TClass_Venda::postaEstatisticas(const TReg_CapaVenda& capa, const TReg_ItemVenda& item,
                                     bool contaVenda) {
    // A return subtracts from the figures, and any other operation adds.
    const bool soma = !isRetorno(capa.Operacao);
    // First the per-product row on the note's own date. contaVenda is false here, so that row
    // never counts a sale.
    AddEstatisticaVenda(capa, item, false, soma);
    // One sale per seller and note, on the first day of the month.
    const QString marca = QLatin1Char(',') + textoItemVendedores(item.VendedorItem);
    if (vendedoresContados_.contains(marca)) return;
    vendedoresContados_ += textoItemVendedores(item.VendedorItem);
    TReg_CapaVenda mes = capa;
    const QDate d = capa.DataEmissao.date();
    // The monthly row is dated the first day of the month at midnight, so every note of that month
    // lands on the same key.
    mes.DataEmissao = QDateTime(QDate(d.year(), d.month(), 1), QTime(0, 0));
    TReg_ItemVenda venda;
    venda.VendedorItem = item.VendedorItem;
    // Product, laboratory, product type and main group are set to -1, so the row totals per seller
    // and month. Quantity 0 adds no units.
    venda.Produto = -1;
    venda.Laboratorio = -1;
    venda.TipoProduto = Currency::fromInteger(-1);
    venda.GrupoPrincipal = -1;
    venda.Quantidade = 0;
    AddEstatisticaVenda(mes, venda, contaVenda, soma);
}

void TClass_Venda::AddEstatisticaVenda(const TReg_CapaVenda& capa, const TReg_ItemVenda& item,
                                       bool contaVenda, bool soma) {
    Protege(QStringLiteral("AddEstatisticaVenda"), [&] {
        // The ven_key column and its value are included only when the host parameter is on.
        const bool comChave = ParametrosHost::Ligado(ParametroHost::ChaveEstatisticaVenda);
        const QString sinal = soma ? QStringLiteral("+") : QStringLiteral("-");
        const QString conta = contaVenda ? QStringLiteral(" 1 ") : QStringLiteral(" 0 ");
        const int vendedor = colunasVendedor_ ? item.VendedorItem : capa.Vendedor;
        const int tipoDesconto = item.TipoDesconto;
        // The discount goes into the cash-discount total only for kinds 1, 8 and 9, as read from
        // the item's uncoded TipoDesconto. Otherwise it counts as zero.
        const Currency desconto =
            (tipoDesconto == 1 || tipoDesconto == 8 || tipoDesconto == 9) ? item.ValorDesconto : Currency();
        const Currency liquido = item.ValorTotal - item.ValorDesconto;
        // Upsert: a new row gets the signed figures, and an existing row gets the unsigned "2"
        // figures added or subtracted by `sinal`. The sale count adds or subtracts the literal 1
        // or 0.
        QString sql = QStringLiteral(
            "insert into estven (ven_fg, ven_cod_vend, ven_laboratorio, ven_grupo_principal, "
            "ven_tipo_produto, "
            "ven_codigo, ven_data, ven_gerente, ven_qtde_vendida, ven_qtde_vendas, ven_valor_vendas, "
            "ven_valor_desc_avista, ven_valor_cmv");
        if (comChave) sql += QStringLiteral(", ven_key");
        sql += QStringLiteral(
            " ) values (:fg, :cod_vend, :lab, :grupo, :tipo, :codigo, :dt_venda,  :gerente, "
            ":qtd_vdida, :qtd_venda, :vlr_vdas, :vlr_desc, :vlr_cmv ");
        if (comChave) sql += QStringLiteral(", :ven_key");
        sql += QStringLiteral(" ) on duplicate key update ven_qtde_vendida=ven_qtde_vendida ") + sinal +
               QStringLiteral(" :qtd_vdida2 ,ven_qtde_vendas=ven_qtde_vendas ") + sinal + conta +
               QStringLiteral(" ,ven_valor_vendas=ven_valor_vendas ") + sinal +
               QStringLiteral(" :vlr_vdas2 ,ven_valor_desc_avista=ven_valor_desc_avista ") + sinal +
               QStringLiteral(" :vlr_desc2 ,ven_valor_cmv=ven_valor_cmv ") + sinal +
               QStringLiteral(" :vlr_cmv2");
        const QString data = DateUtil::textoData(capa.DataEmissao.date());
        Envia_SQL(sql);
        const int c = Canal();
        // Values are bound in the order of the placeholders. First the key values (fg, seller,
        // lab, group, type, product, date, manager), then the signed figures, the optional key
        // text, and finally the unsigned figures for the update.
        MapaLinha::Valores valores(c);
        valores.inteiro(capa.FG);
        valores.inteiro(vendedor);
        valores.inteiro(item.Laboratorio);
        valores.inteiro(item.GrupoPrincipal);
        valores.decimal(item.TipoProduto, 2);
        valores.inteiro(item.Produto);
        valores.add(SQL_DATA, data);
        valores.inteiro(capa.Gerente);
        // A row the note opens starts from nothing: a return's figures go in subtracted, as they
        // would from a row already there.
        const std::int64_t s = soma ? 1 : -1;
        // For a return of 2 units, a new row starts at -2, while an existing row runs
        // ven_qtde_vendida - 2. Both reach the same total.
        valores.inteiro(s * item.Quantidade);
        valores.inteiro(contaVenda ? s : 0);
        valores.decimal(liquido * s, 2);
        valores.decimal(desconto * s, 2);
        valores.decimal(item.CMV * s, 4);
        // The key text is the eight key values, each followed by ';', including the last.
        if (comChave)
            valores.texto(QStringLiteral("%1;%2;%3;%4;%5;%6;%7;%8;")
                              .arg(capa.FG)
                              .arg(vendedor)
                              .arg(item.Laboratorio)
                              .arg(item.GrupoPrincipal)
                              .arg(item.TipoProduto.toString(2))
                              .arg(item.Produto)
                              .arg(data)
                              .arg(capa.Gerente));
        valores.inteiro(item.Quantidade);
        valores.decimal(liquido, 2);
        valores.decimal(desconto, 2);
        valores.decimal(item.CMV, 4);
        Exec_SQL(c, EXEC_EXECUTAR);
    });
}

void TClass_Venda::postaUsoContinuo(const TReg_CapaVenda& capa, const TReg_ItemVenda& i, int vendedor) {
    // The short key is the note padded to 8 digits, the sequence padded to 3, then the last digit
    // of the kind. For example, note 123, sequence 2 and kind 14 give "000001230024".
    const int tipo = Get_NumTipo(capa.Operacao);
    const QString curta = QString::number(capa.Nota).rightJustified(8, u'0') +
                          QString::number(i.Sequencia).rightJustified(3, u'0') +
                          QString::number(tipo).right(1);
    QString chave = curta;
    // The long key puts branch (2), company (4), customer (10), product (6) and the ddMMyy date in
    // front of the short key, then the series padded to 2. Longer fields are not cut, so the key
    // then grows.
    if (chaveLongaFPC_)
        chave = QString::number(capa.FG).rightJustified(2, u'0') + capa.Empresa.rightJustified(4, u'0') +
                capa.Cliente.rightJustified(10, u'0') + QString::number(i.Produto).rightJustified(6, u'0') +
                capa.DataEmissao.date().toString(QStringLiteral("ddMMyy")) + curta +
                capa.Serie.leftJustified(2, u' ');
    // The unit consumption value is net over quantity, for example 27.00 / 3 = 9.00. A quantity of
    // 0 or less gives zero, so nothing is divided by 0.
    const Currency unitario = i.Quantidade > 0
                                  ? (i.ValorTotal - i.ValorDesconto) / static_cast<std::int64_t>(i.Quantidade)
                                  : Currency();
    // An end date is written only for continuous use with a positive daily quantity and a valid
    // date. Otherwise the field is empty.
    const bool termino = i.UsoContinuo && i.QtdeDiaria > Currency() && i.DataTermino.isValid();
    MapaLinha::Linha l(QStringLiteral("estfpc"));
    l.inteiro("fpc_fg", "fg", capa.FG)
        .inteiro("fpc_empresa", "empresa", capa.Empresa)
        .inteiro("fpc_cod_cliente", "cod_cliente", capa.Cliente)
        .inteiro("fpc_produto", "produto", i.Produto)
        .data("fpc_dt_emissao", "dt_emissao", capa.DataEmissao.date())
        .texto("fpc_key", "key", chave)
        .inteiro("fpc_qtde", "qtde", i.Quantidade)
        .decimal("fpc_pconsumo", "pconsumo", unitario)
        .inteiro("fpc_vend", "vend", vendedor)
        .inteiro("fpc_pedido", "pedido", capa.Nota)
        .texto("fpc_situacao", "situacao",
               isRetorno(capa.Operacao) ? QStringLiteral("1") : QStringLiteral("0"))
        .data("fpc_dt_termino", "dt_termino", termino ? i.DataTermino.date() : QDate())
        .inteiro("fpc_dosagem", "dosagem", Codifica_QtdeDiaria(i.QtdeDiaria))
        .inteiro("fpc_tipo", "tipo", tipo);
    if (serieNaChave_) l.texto("fpc_serie", "serie", capa.Serie);
    l.insere(Canal());
    // The follow-up call row is created only with the long key and when the header does not set
    // SemPosVenda. It starts with ligar "0".
    if (chaveLongaFPC_ && !capa.SemPosVenda) {
        MapaLinha::Linha pos(QStringLiteral("estfpc1"));
        pos.texto("fpc_key", "key", chave)
            .texto("fpc_ligar_pos_venda", "ligar", QStringLiteral("0"))
            .insere(Canal());
    }
}

void TClass_Venda::postaListaVigente(const TReg_CapaVenda& capa, const TReg_ItemVenda& i) {
    // Only discount kinds in kDescontosLista tie the item to a promotion list. Any other kind
    // posts nothing.
    if (std::find(std::begin(kDescontosLista), std::end(kDescontosLista), i.TipoDesconto) ==
        std::end(kDescontosLista))
        return;
    int tipoLista = 0;
    // The promotion list is tried first (list type 0), then the Brix list (type 1). When neither
    // returns a positive list, no row is written.
    int lista = listaPromo_->GetListaVigenteItem(capa.FG, i.Produto);
    if (lista <= 0) {
        tipoLista = 1;
        lista = listaBrix_->GetListaVigenteItem(capa.FG, i.Produto);
    }
    if (lista <= 0) return;
    MapaLinha::Linha l(QStringLiteral("lstvda"));
    l.inteiro("vda_lct_fg", "vda_lct_fg", capa.FG)
        .inteiro("vda_lct_tipo", "vda_lct_tipo", Get_NumTipo(capa.Operacao))
        .inteiro("vda_lct_nota", "vda_lct_nota", capa.Nota)
        .texto("vda_lct_serie", "vda_lct_serie", capa.Serie)
        .inteiro("vda_lct_seq", "vda_lct_seq", i.Sequencia)
        .inteiro("vda_lct_cod_produto", "vda_lct_cod_produto", i.Produto)
        .inteiro("vda_lst_tipo", "vda_lst_tipo", tipoLista)
        .inteiro("vda_lst_cod", "vda_lst_cod", lista)
        .insere(Canal());
}

void TClass_Venda::postaDescontoCO(const TReg_CapaVenda& capa, const TReg_ItemVenda& i) {
    // The third CO value must lie strictly between 0 and 100 for a row to be written. For example,
    // 0 or 100 posts nothing.
    const Currency terceiro = i.DescontoCO.Valores[2];
    if (!(terceiro > Currency() && terceiro < Currency::fromInteger(100))) return;
    // NFCe and SAT notes never get the CO discount row.
    if (capa.Operacao == O::NFCe || capa.Operacao == O::SAT) return;
    TClass_ExportaPBM::Linha_VDAINF2(
        blocoItem(capa, Get_NumTipo(capa.Operacao), i.Produto,
                  TClass_ExportaPBM::Get_VDAINF2_NumOperacao_ByTipoDados(kInfoItemDescontoCO), i.Sequencia,
                  Encode_DescontoCO(i.DescontoCO)),
        serieNaChave_ && !isPreVenda(capa.Operacao))
        .insere(Canal());
}

// ---- tax rows -----------------------------------------------------------------------------------

namespace {

// The item tax row's columns kept as the record holds them; the note's key comes from the header,
// and the CST is converted on the way. The CFOP is written as the number it holds (0 for none) and
// the PIS/COFINS codes as their numbers; an empty code reads as 0.
using MapaLinha::Forma;
using MapaLinha::SeVazio;
using ImpostoV = TReg_ESTLCT3v;
// Tax-row columns of estlct3v. The CFOP text goes through InteiroOuPadrao with a default of 0, so
// an empty CFOP is written as "0". Key and CST are written by Lancar_InfoImposto_ItemNF.
const MapaLinha::Tabela<ImpostoV> kImposto{
    "estlct3v",
    {{"lct_seq", "seq", Forma::Inteiro, &ImpostoV::Sequencia},
     {"lct_cod_tributacao", "cod_tributacao", Forma::Inteiro, &ImpostoV::CodTributacao, SeVazio{0}},
     {"lct_tipo_tributacao", "tipo_tributacao", Forma::Inteiro, &ImpostoV::TipoTributacao, SeVazio{0}},
     {"lct_base_icms", "base_icms", Forma::Dec2, &ImpostoV::BaseICMS, SeVazio{0}},
     {"lct_aliq_icms", "aliq_icms", Forma::Dec2, &ImpostoV::AliqICMS, SeVazio{0}},
     {"lct_vlr_icms", "vlr_icms", Forma::Dec2, &ImpostoV::ValorICMS, SeVazio{0}},
     {"lct_base_st", "base_st", Forma::Dec2, &ImpostoV::BaseST, SeVazio{0}},
     {"lct_vlr_st", "vlr_st", Forma::Dec2, &ImpostoV::ValorST, SeVazio{0}},
     {"lct_origem_merc", "origem_merc", Forma::Inteiro, &ImpostoV::OrigemMercadoria, SeVazio{0}},
     {"lct_vlr_iss", "vlr_iss", Forma::Dec2, &ImpostoV::ValorISS, SeVazio{0}},
     {"lct_cofins_base", "cofins_base", Forma::Dec2, &ImpostoV::BaseCOFINS, SeVazio{0}},
     {"lct_cofins_aliq", "cofins_aliq", Forma::Dec4, &ImpostoV::AliqCOFINS, SeVazio{0}},
     {"lct_pis_base", "pis_base", Forma::Dec2, &ImpostoV::BasePIS, SeVazio{0}},
     {"lct_pis_aliq", "pis_aliq", Forma::Dec4, &ImpostoV::AliqPIS, SeVazio{0}},
     {"lct_cmv_contabil", "cmv_contabil", Forma::Dec4, &ImpostoV::CustoContabil, SeVazio{0}},
     {"lct_cfop", "cfop", Forma::Inteiro, &ImpostoV::CFOP,
      [](const QString& t) { return QString::number(LeituraCampos::InteiroOuPadrao(t, 0)); }},
     {"lct_cofins_cst", "cofins_cst", Forma::Texto, &ImpostoV::CSTCOFINS, SeVazio{0}},
     {"lct_pis_cst", "pis_cst", Forma::Texto, &ImpostoV::CSTPIS, SeVazio{0}}}};

// The Simples Nacional credit of an item, in its own row (estlctcredsimples); none reads as 0.
const MapaLinha::Tabela<ImpostoV> kCredSimples{
    "estlctcredsimples",
    {{"lct_aliq_cred_simples", "aliq", Forma::Dec2, &ImpostoV::AliqCredSimples, SeVazio{0}},
     {"lct_vlr_cred_simples", "vlr", Forma::Dec2, &ImpostoV::ValorCredSimples, SeVazio{0}}}};

// Read with the tax row only: the ICMS sharing with the destination state (partilhaicmsitens) and
// the sum of the item's information rows of kind 9 (a text that is not a number reads as 0).
const MapaLinha::Tabela<ImpostoV> kPartilha{
    "partilhaicmsitens",
    {{"lct_uf_destino", "", Forma::Texto, &ImpostoV::UFDestino},
     {"lct_perc_partilha_uf_destino", "", Forma::Dec2, &ImpostoV::PercPartilha, SeVazio{0}},
     {"lct_aliq_icms_uf_destino", "", Forma::Dec2, &ImpostoV::AliqICMSDestino, SeVazio{0}},
     {"lct_vlr_partilha_icms_uf_origem", "", Forma::Dec2, &ImpostoV::ValorPartilhaOrigem, SeVazio{0}},
     {"lct_vlr_partilha_icms_uf_destino", "", Forma::Dec2, &ImpostoV::ValorPartilhaDestino, SeVazio{0}},
     {"lct_aliq_fundo_pobreza", "", Forma::Dec2, &ImpostoV::AliqFCP, SeVazio{0}},
     {"lct_vlr_fundo_pobreza", "", Forma::Dec2, &ImpostoV::ValorFCP, SeVazio{0}}}};
// Reads the "info9" sum that the loader's select produces. A text that is not a number reads as 0.
const MapaLinha::Tabela<ImpostoV> kInfo9{
    "vdainf2", {{"info9", "", Forma::Inteiro, &ImpostoV::ValorInformacao9, MapaLinha::SeNaoNumero{0}}}};

}  // namespace

QString TClass_Venda::Lancar_InfoImposto_ItemNF(const TReg_CapaVenda& capa, const TReg_ESTLCT3v& t) {
    return Protege(QStringLiteral("Lancar_InfoImposto_ItemNF"), [&]() -> QString {
        // Rejects a tax row whose branch, operation or note differs from the header. The series is
        // not compared.
        if (t.Chave.FG != capa.FG || t.Chave.Operacao != capa.Operacao || t.Chave.Nota != capa.Nota)
            return QStringLiteral("Registro Capa e Imposto não parecem se referir à mesma nota");
        const int tipo = Get_NumTipo(capa.Operacao);
        MapaLinha::Linha l(QStringLiteral("estlct3v"));
        l.inteiro("lct_fg", "fg", capa.FG)
            .inteiro("lct_tipo", "tipo", tipo)
            .inteiro("lct_nota", "nota", capa.Nota);
        if (serieNaChave_) l.texto("lct_serie", "serie", capa.Serie);
        MapaLinha::acrescenta(l, kImposto, t);
        // The CST is written as text from its index. The loader turns it back with Get_IndiceCST.
        l.texto("lct_cst", "cst", IndiceCST_To_Str(t.CST)).insere(Canal());
        // The Simples credit row is written only for a positive credit value. The loader joins
        // only credit rows whose lct_base_oper and lct_cod_forn are 0.
        if (t.ValorCredSimples > Currency()) {
            Lancar_CredSimples(Canal(), {capa.FG, 0, tipo, 0, capa.Nota, capa.Serie, t.Sequencia,
                                         t.AliqCredSimples, t.ValorCredSimples});
        }
        // The kind-9 information row is written only when its value is non-zero and infoOperacao9_
        // is on. The loader sums these rows per item, so repeated posts add up.
        if (t.ValorInformacao9 != 0 && infoOperacao9_) {
            TClass_ExportaPBM::Linha_VDAINF2(blocoItem(capa, tipo, 0, kInfoItemOperacao9, t.Sequencia,
                                                       QString::number(t.ValorInformacao9)),
                                             serieNaChave_)
                .insere(Canal());
        }
        return QString();
    });
}

QString TClass_Venda::Carregar_Lista_InfoImposto_ByNota(const TReg_ChaveNotaTipo& chave) {
    return Protege(QStringLiteral("Carregar_Lista_InfoImposto_ByNota"), [&]() -> QString {
        // Cleared first, so an invalid key or a failed query leaves no tax rows of an earlier note
        // behind.
        impostos_.clear();
        // Branch, note and a non-blank series are required even when the series is not part of the
        // key.
        if (chave.FG <= 0 || chave.Nota <= 0 || chave.Serie.trimmed().isEmpty())
            return FaltaInformar(QStringLiteral("FILIAL E/OU NOTA E/OU SERIE"));
        auto junta = [](const QString& alias) {
            return QStringLiteral(
                       " %1.lct_fg = 3v.lct_fg and %1.lct_tipo = 3v.lct_tipo and %1.lct_nota = "
                       "3v.lct_nota and %1.lct_serie = 3v.lct_serie and %1.lct_seq = 3v.lct_seq")
                .arg(alias);
        };
        // Returns one row per item of the note. Left joins keep items without information, credit
        // or sharing rows, and grouping by item turns the kind-9 information rows into one sum.
        // The joins always match on lct_serie.
        Envia_SQL(QStringLiteral("select 3v.*, ifnull(sum(inf.vda_str_info),0) as info9, ") +
                  MapaLinha::nomesColunas(kCredSimples, QStringLiteral("cs.")) + QStringLiteral(", ") +
                  MapaLinha::nomesColunas(kPartilha, QStringLiteral("pt.")) +
                  QStringLiteral(
                      " from estlct3v as 3v"
                      " left join vdainf2 as inf on inf.vda_fg = 3v.lct_fg and inf.vda_tipo = 3v.lct_tipo"
                      " and inf.vda_nota = 3v.lct_nota and inf.vda_serie = 3v.lct_serie and inf.vda_seq ="
                      " 3v.lct_seq and inf.vda_operacao = 9"
                      " left join estlctcredsimples as cs on cs.lct_base_oper = 0 and cs.lct_cod_forn = 0 "
                      "and") +
                  junta(QStringLiteral("cs")) + QStringLiteral(" left join partilhaicmsitens as pt on") +
                  junta(QStringLiteral("pt")) +
                  QStringLiteral(" where 3v.lct_fg = :fg and 3v.lct_tipo = :tipo and 3v.lct_nota = :nota") +
                  condicaoSerie(QStringLiteral("3v.lct_serie")) +
                  QStringLiteral(" group by 3v.lct_fg, 3v.lct_tipo, 3v.lct_nota, 3v.lct_seq "));
        MapaLinha::Valores valores(Canal());
        // Bound in the order the where clause names them: branch, kind, note, then the series only
        // when it is part of the key. This differs from ligaChaveItens.
        valores.inteiro(chave.FG);
        valores.inteiro(chave.Tipo);
        valores.inteiro(chave.Nota);
        if (serieNaChave_) valores.texto(chave.Serie);
        Exec_SQL(Canal(), EXEC_ABRIR);
        const int c = Canal();
        for (; !Exec_SQL(c, EXEC_EOF); Exec_SQL(c, EXEC_PROXIMO)) {
            TReg_ESTLCT3v t;
            t.Chave = Le_ChaveNota(c, QStringLiteral("lct_"));
            // Each row is read strictly against all four column sets into one record, so the
            // credit, sharing and kind-9 values travel with the tax row.
            for (const auto* tabela : {&kImposto, &kCredSimples, &kPartilha, &kInfo9})
                MapaLinha::le(c, *tabela, t, MapaLinha::Leitura::Estrita);
            t.CST = Get_IndiceCST(LeituraCampos::Texto(c, "lct_cst"), false);
            impostos_.push_back(t);
        }
        return QString();
    });
}

// Linear search: the first tax row with the sequence wins. When none matches, the output is reset
// with Sequencia -1 and "<.EOF.>" is returned.
QString TClass_Venda::Get_InfoTributo_BySeqItem(int sequencia, TReg_ESTLCT3v& imposto) const {
    for (const TReg_ESTLCT3v& t : impostos_)
        if (t.Sequencia == sequencia) {
            imposto = t;
            return QString();
        }
    imposto = TReg_ESTLCT3v{};
    imposto.Sequencia = -1;
    return Status::kEof;
}

// ---- item lists ---------------------------------------------------------------------------------

namespace {

// Binds a note's key in the order the item statements name it: branch, number, kind, series; the
// caller binds the rest after it.
MapaLinha::Valores ligaChaveItens(int canal, const TReg_ChaveNotaTipo& chave, bool serie) {
    // The order is branch, number, kind, series — the order the item statements here list their
    // placeholders.
    MapaLinha::Valores valores(canal);
    valores.inteiro(chave.FG);
    valores.inteiro(chave.Nota);
    valores.inteiro(chave.Tipo);
    if (serie) valores.texto(chave.Serie);
    return valores;
}

// The items of a note with their product, discount information and sale bar code; ordered by
// sequence, by description (`ordem` 1, or -1 when alphabetical) or by main group (`ordem` 2).
QString sqlItensNF(bool alfabetica, bool vendedorRequisicao, int ordem, const QString& condicaoSerie) {
    // The vdainf2 rows of operation 8 supply the CO discount text (vda_str_info), and estlct10v
    // supplies the sale bar code.
    QString sql = QStringLiteral(
        "select estlct2v.*, estcad.cad_descricao, cad_apresentacao, estcad.cad_nome_tp, vda_str_info, "
        "estlct10v.lct_barra_venda, estcad.cad_cod_barra ");
    if (ordem == 2) sql += casoGrupoPrincipal();
    if (vendedorRequisicao)
        sql += QStringLiteral(" ,ifnull(requisicao_estlct2v.lct_cod_vend,0) as vendedor_requisicao ");
    sql += QStringLiteral(
        " from estlct2v left join estcad on estcad.cad_codigo = estlct2v.lct_codigo"
        " left join vdainf2 on vdainf2.vda_fg = estlct2v.lct_fg and vdainf2.vda_tipo = estlct2v.lct_tipo "
        "and "
        "vdainf2.vda_nota = estlct2v.lct_nota and vdainf2.vda_serie = estlct2v.lct_serie and "
        "vdainf2.vda_seq = "
        "estlct2v.lct_seq and vdainf2.vda_operacao = 8"
        " left join estlct10v on estlct10v.lct_fg = estlct2v.lct_fg and estlct10v.lct_tipo = "
        "estlct2v.lct_tipo "
        "and estlct10v.lct_nota = estlct2v.lct_nota and estlct10v.lct_serie = estlct2v.lct_serie and "
        "estlct10v.lct_seq = estlct2v.lct_seq"
        " left join esttdp on esttdp.tdp_tipo_produto = estlct2v.lct_tipo_produto");
    if (vendedorRequisicao)
        sql += QStringLiteral(
            " left join vinclct as vinc_req on vinc_req.lct_fg = estlct2v.lct_fg and vinc_req.lct_tipo = "
            "estlct2v.lct_tipo and vinc_req.lct_nota = estlct2v.lct_nota and vinc_req.lct_serie = "
            "estlct2v.lct_serie left join estlct2v as requisicao_estlct2v on requisicao_estlct2v.lct_fg "
            "= "
            "vinc_req.lct_vinc_fg and requisicao_estlct2v.lct_tipo = vinc_req.lct_vinc_tipo and "
            "requisicao_estlct2v.lct_nota = vinc_req.lct_vinc_nota and requisicao_estlct2v.lct_serie = "
            "vinc_req.lct_vinc_serie and requisicao_estlct2v.lct_seq = estlct2v.lct_seq");
    sql +=
        QStringLiteral(" where estlct2v.lct_fg=:fg and estlct2v.lct_nota=:nota and estlct2v.lct_tipo=:tipo") +
        condicaoSerie;
    const QString porDescricao = QStringLiteral(" order by cad_descricao,cad_apresentacao");
    const QString porSequencia = QStringLiteral(" order by estlct2v.lct_seq, estlct2v.lct_nota");
    // Order 1 sorts by description and 2 by main group then description. For -1 the `alfabetica`
    // flag decides. Any other value sorts by sequence.
    if (ordem == 1) return sql + porDescricao;
    if (ordem == 2) return sql + QStringLiteral(" order by grupoprinc, cad_descricao, cad_apresentacao");
    if (ordem == -1) return sql + (alfabetica ? porDescricao : porSequencia);
    return sql + porSequencia;
}

// The note item of the current row; an item without a seller of its own (nor, when asked, of the
// requisition it came from) takes the note's.
TReg_ItemVenda itemNF(int c, bool vendedorRequisicao, int vendedorNota) {
    TReg_ItemVenda i;
    // Reads the sale columns, then the note's key, coded discount kind, sale bar code and seller,
    // both strictly.
    MapaLinha::le(c, kItemVenda, i, MapaLinha::Leitura::Estrita);
    MapaLinha::le(c, kItemNFLido, i, MapaLinha::Leitura::Estrita);
    // The description is the product's description and presentation joined by a space.
    i.Descricao = LeituraCampos::Texto(c, "cad_descricao") + QLatin1Char(' ') +
                  LeituraCampos::Texto(c, "cad_apresentacao");
    i.DescontoCO = TClass_Venda::Decode_DescontoCO(LeituraCampos::Texto(c, "vda_str_info"));
    // The typed bar code of a note item is taken to be its sale bar code.
    i.CodigoBarrasDigitado = i.CodigoBarrasVenda;
    // The requisition's seller is used only when asked for and when the item has no seller of its
    // own (below 1).
    if (vendedorRequisicao && i.VendedorItem < 1)
        i.VendedorItem = LeituraCampos::InteiroPadrao(c, "vendedor_requisicao", 0);
    // Only sellers from 1 to 999 are kept. For example, 0 or 1500 become the note's seller.
    if (i.VendedorItem < 1 || i.VendedorItem > 999) i.VendedorItem = vendedorNota;
    return i;
}

}  // namespace

QString TClass_Venda::Carregar_Lista_ItensNF(const TReg_ChaveNotaTipo& chave, bool alfabetica,
                                             bool vendedorRequisicao, bool frete, int ordem) {
    return Protege(QStringLiteral("Carregar_Lista_ItensNF"), [&]() -> QString {
        // Cleared before the key check, so a rejected key leaves an empty list.
        itens_.clear();
        if (chave.FG <= 0 || chave.Nota <= 0 || chave.Serie.trimmed().isEmpty())
            return FaltaInformar(QStringLiteral("FILIAL E/OU PEDIDO E/OU SERIE"));
        const int c = Canal();
        Envia_SQL(QStringLiteral("select lct_cod_vend from estlct1v where lct_fg=:fg and lct_nota=:nota and "
                                 "lct_tipo=:tipo") +
                  condicaoSerie(QStringLiteral("lct_serie")));
        ligaChaveItens(c, chave, serieNaChave_);
        Exec_SQL(c, EXEC_ABRIR);
        // The note's seller comes from its header row, or 0 when the header is missing.
        const int vendedorNota = Exec_SQL(c, EXEC_EOF) ? 0 : LeituraCampos::InteiroVazio(c, "lct_cod_vend");

        // The freight bar code applies only when freight is asked for. Otherwise every row becomes
        // an item.
        const QString barraFrete = frete ? codBarraFrete_ : QString();
        Envia_SQL(sqlItensNF(alfabetica, vendedorRequisicao, ordem,
                             condicaoSerie(QStringLiteral("estlct2v.lct_serie"))));
        ligaChaveItens(c, chave, serieNaChave_);
        Exec_SQL(c, EXEC_ABRIR);
        // The freight product's items become one freight item at the end.
        Currency acumulado;
        for (; !Exec_SQL(c, EXEC_EOF); Exec_SQL(c, EXEC_PROXIMO)) {
            // Rows of the freight product are not listed. Their net value (total minus discount)
            // is summed for the single freight item.
            if (frete && !barraFrete.isEmpty() && LeituraCampos::Texto(c, "cad_cod_barra") == barraFrete) {
                acumulado += LeituraCampos::MoedaVazio(c, "lct_vlr_total") -
                             LeituraCampos::MoedaVazio(c, "lct_vlr_descto");
                continue;
            }
            itens_.push_back(itemNF(c, vendedorRequisicao, vendedorNota));
        }
        // With freight asked for, the list is completed by acrescentaFrete, and its failure
        // becomes this call's result.
        if (frete) return acrescentaFrete(chave, acumulado, vendedorNota);
        return QString();
    });
}

// The freight of the note as one item of the freight product.
QString TClass_Venda::acrescentaFrete(const TReg_ChaveNotaTipo& chave, Currency acumulado, int vendedor) {
    const int c = Canal();
    Envia_SQL(
        QStringLiteral("select ifnull(sum(lct_vlr_frete),0) as frete, v7.lct_fg, v7.lct_tipo, v7.lct_nota, "
                       "v7.lct_serie  from estlct7v as v7 inner join estlct2v as v2 on v2.lct_fg = v7.lct_fg "
                       "and v2.lct_tipo = v7.lct_tipo and v2.lct_nota = v7.lct_nota and v2.lct_serie = "
                       "v7.lct_serie and v2.lct_seq = v7.lct_seq where v7.lct_fg=:fg and v7.lct_nota=:nota "
                       "and v7.lct_tipo=:tipo") +
        condicaoSerie(QStringLiteral("v7.lct_serie")));
    ligaChaveItens(c, chave, serieNaChave_);
    Exec_SQL(c, EXEC_ABRIR);
    // Sums estlct7v freight over the note's items. The ifnull makes a note without freight read as
    // 0.
    const Currency frete = Exec_SQL(c, EXEC_EOF) ? Currency() : LeituraCampos::MoedaBranda(c, "frete");
    // When there is neither freight nor accumulated freight items, nothing is added and the call
    // succeeds.
    if (frete.isZero() && acumulado.isZero()) return QString();
    const QString barra = codBarraFrete_;
    bool achou = false;
    TReg_ItemVenda i;
    if (!barra.isEmpty()) {
        Envia_SQL(QStringLiteral("select * from estcad where cad_cod_barra=:cod"));
        MapaLinha::Valores(c).texto(barra);
        Exec_SQL(c, EXEC_ABRIR);
        if (!Exec_SQL(c, EXEC_EOF)) {
            achou = true;
            MapaLinha::le(c, kProdutoFrete, i, MapaLinha::Leitura::Estrita);
        }
    }
    // Freight exists but no product with the configured bar code is found. The message is
    // returned, and the items already loaded stay in itens_.
    if (!achou)
        return QStringLiteral(
            "Há valor de Frete informado na venda, para emitir a nota convênio deverá ser "
            "configurado um produto em:\rParâmetros > Parâmetros > Guia Tele-Entrega > Opção "
            "Produto Relacionado a Taxa de Entrega");
    i.FG = chave.FG;
    i.Nota = chave.Nota;
    i.Tipo = chave.Tipo;
    i.Serie = chave.Serie;
    i.Sequencia = 1;
    i.Quantidade = 1;
    // The freight item takes freight plus accumulated value as both total and unit price, at
    // quantity 1. For example, 10.00 + 5.00 gives 15.00.
    i.ValorTotal = i.PrecoUnitario = frete + acumulado;
    i.TipoDesconto = 5;
    i.Tributacao = QStringLiteral("11");
    i.VendedorItem = vendedor;
    itens_.push_back(i);
    return QString();
}

QString TClass_Venda::Carregar_Lista_ItensPre(int filial, std::int64_t pedido, int tipo, int ordem) {
    return Protege(QStringLiteral("Carregar_Lista_ItensPre"), [&]() -> QString {
        itensPre_.clear();
        // Marked loaded before the key check, so Get_Lista_ItensPre works even after a rejected
        // key, over an empty list.
        itensPreCarregados_ = true;
        if (filial <= 0 || pedido <= 0) return FaltaInformar(QStringLiteral("FILIAL E/OU PEDIDO"));
        const int c = Canal();
        int vendedorPadrao = 0;
        // The order header's seller is read only without per-item seller columns. Otherwise
        // vendedorPadrao stays 0.
        if (!colunasVendedor_) {
            Envia_SQL(
                QStringLiteral("select ped_cod_vend from estped where ped_fg=:fg and ped_pedido=:pedido"));
            MapaLinha::Valores valores(c);
            valores.inteiro(filial);
            valores.inteiro(pedido);
            Exec_SQL(c, EXEC_ABRIR);
            if (!Exec_SQL(c, EXEC_EOF)) vendedorPadrao = LeituraCampos::InteiroVazio(c, "ped_cod_vend");
        }
        Envia_SQL(
            QStringLiteral("select vda_str_info from vdainf1  where vda_fg=:fg and vda_nota=:nota    and "
                           "vda_tipo=:tipo and vda_operacao=:oper"));
        MapaLinha::Valores valores(c);
        valores.inteiro(filial);
        valores.inteiro(pedido);
        valores.inteiro(tipo);
        // The pre-sale's information row of this kind may limit the load to a comma-separated list
        // of sequences.
        valores.inteiro(TClass_ExportaPBM::Get_VDAINF1_NumOperacao_ByTipoDados(kInfoNotaSequencias));
        Exec_SQL(c, EXEC_ABRIR);
        QString sequencias =
            Exec_SQL(c, EXEC_EOF) ? QString() : LeituraCampos::TextoLongo(c, "vda_str_info").trimmed();
        // A sequence text that contains '@' is discarded, and every item of the order is loaded.
        if (sequencias.contains(u'@')) sequencias.clear();
        QString sql = QStringLiteral(
            "select estped1.*, vdainf2.VDA_STR_INFO, v10.lct_barra_venda, tdp_grupo_principal ");
        if (ordem == 2) sql += casoGrupoPrincipal();
        sql += QStringLiteral(
            " from estped1 left join vdainf2 on vdainf2.vda_fg = estped1.ped_fg and vdainf2.vda_nota = "
            "estped1.ped_pedido and vdainf2.vda_seq = estped1.ped_seq and vdainf2.vda_tipo = :tipo and "
            "vdainf2.vda_operacao = 8 left join estlct10v as v10 on v10.lct_fg = estped1.ped_fg and "
            "v10.lct_nota = "
            "estped1.ped_pedido and v10.lct_tipo = :tipo and v10.lct_seq = estped1.ped_seq left join estcad "
            "on "
            "estcad.cad_codigo = estped1.ped_codigo left join esttdp on esttdp.tdp_tipo_produto = "
            "estcad.cad_tipo_produto where ped_fg=:fg and ped_pedido=:pedido ");
        QStringList lista;
        if (!sequencias.isEmpty()) {
            // The list is checked as integers before one placeholder per piece is built. For
            // example, "1,3,5" gives ":seq0,:seq1,:seq2".
            TClass_ExportaPBM::Valida_ListaInteiros(sequencias, QStringLiteral("SEQUENCIA"));
            for (int k = 0; k < sequencias.split(u',').size(); ++k) lista << QStringLiteral(":seq%1").arg(k);
            sql += QStringLiteral(" and ped_seq in (") + lista.join(u',') + QLatin1Char(')');
        }
        sql += ordem == 1   ? QStringLiteral(" order by ped_descricao_prod, ped_seq")
               : ordem == 2 ? QStringLiteral(" order by grupoprinc, ped_descricao_prod, ped_seq")
                            : QStringLiteral(" order by ped_seq");
        Envia_SQL(sql);
        MapaLinha::Valores itens(c);
        // Bound as kind, branch and order, then one integer per non-empty sequence.
        itens.inteiro(tipo);
        itens.inteiro(filial);
        itens.inteiro(pedido);
        for (const QString& s : sequencias.split(u',', Qt::SkipEmptyParts))
            itens.add(SQL_INTEIRO, s.trimmed());
        Exec_SQL(c, EXEC_ABRIR);
        // An order without matching items returns "<.EOF.>" with itensPre_ empty.
        if (Exec_SQL(c, EXEC_EOF)) return Status::kEof;
        for (; !Exec_SQL(c, EXEC_EOF); Exec_SQL(c, EXEC_PROXIMO)) {
            TReg_ItemVenda i = MoveSQL_To_RecordItens(tipo);
            // Without per-item seller columns, or for an item with no seller, the order's seller
            // applies.
            if (!colunasVendedor_ || i.VendedorItem < 1) i.VendedorItem = vendedorPadrao;
            itensPre_.push_back(i);
        }
        return QString();
    });
}

TReg_ItemVenda TClass_Venda::MoveSQL_To_RecordItens(int tipoPreVenda) {
    return Protege(QStringLiteral("MoveSQL_To_RecordItens"), [&] {
        const int c = Canal();
        TReg_ItemVenda i;
        i.Tipo = tipoPreVenda;
        // The key and extra columns are read leniently first, then the pre-sale's own columns
        // strictly.
        MapaLinha::le(c, kItemPreLido, i, MapaLinha::Leitura::Branda);
        MapaLinha::le(c, kItemPreVenda, i, MapaLinha::Leitura::Estrita);
        i.QtdeDiaria = Decodifica_QtdeDiaria(LeituraCampos::InteiroVazio(c, "ped_qtde_diario"));
        i.DescontoCO = Decode_DescontoCO(LeituraCampos::Texto(c, "VDA_STR_INFO"));
        // The kind as typed is the first token of the item's information row of kind 7.
        const int aux = Get_TabelaAux();
        Envia_SQL(
            QStringLiteral("select vda_str_info from vdainf2 where vda_fg=:fg and vda_nota=:nota and "
                           "vda_tipo=:tipo and vda_seq=:seq and vda_operacao=:oper"));
        MapaLinha::Valores valores(aux);
        valores.inteiro(i.FG);
        valores.inteiro(i.Nota);
        valores.inteiro(tipoPreVenda);
        valores.inteiro(i.Sequencia);
        valores.inteiro(TClass_ExportaPBM::Get_VDAINF2_NumOperacao_ByTipoDados(kInfoItemTipoDesconto));
        Exec_SQL(aux, EXEC_ABRIR);
        if (!Exec_SQL(aux, EXEC_EOF)) {
            // The first token before '@' is the kind as typed, which postaItemPreVenda stores. If
            // it is not a number, the coded kind read from ped_tipo_descto stays.
            const QString primeiro = LeituraCampos::Texto(aux, "vda_str_info").section(u'@', 0, 0);
            i.TipoDesconto =
                static_cast<std::uint8_t>(LeituraCampos::InteiroOuPadrao(primeiro, i.TipoDesconto));
        }
        return i;
    });
}

QString TClass_Venda::Get_Lista_ItensPre(int indice, TReg_ItemVenda& item) const {
    // Fails when no pre-sale list was ever loaded. An index out of range makes std::vector::at
    // throw std::out_of_range.
    if (!itensPreCarregados_) return FaltaInformar(QStringLiteral("Get_Lista_ItensPre - FLstItensPre=null"));
    item = itensPre_.at(static_cast<std::size_t>(indice));
    return QString();
}

Currency TClass_Venda::GetCMVItemVenda(const TReg_ChaveNotaTipo& chave, int sequencia, int produto) {
    return Protege(QStringLiteral("GetCMVItemVenda"), [&] {
        const int c = Canal();
        Envia_SQL(
            QStringLiteral("select lct_cmv, lct_qtde from estlct2v where lct_fg=:fg and lct_nota=:nota and "
                           "lct_tipo=:tipo") +
            condicaoSerie(QStringLiteral("lct_serie")) +
            QStringLiteral(" and lct_seq=:seq and lct_codigo=:prod"));
        MapaLinha::Valores valores = ligaChaveItens(c, chave, serieNaChave_);
        valores.inteiro(sequencia);
        valores.inteiro(produto);
        Exec_SQL(c, EXEC_ABRIR);
        // A missing item or a zero quantity gives a unit cost of zero, so nothing is divided by 0.
        if (Exec_SQL(c, EXEC_EOF)) return Currency();
        const int qtde = LeituraCampos::InteiroPadrao(c, "lct_qtde", 0);
        if (qtde == 0) return Currency();
        // The unit cost is stored CMV over quantity, rounded to cents. For example, 10.0000 over 3
        // units gives 3.33.
        return Arredonda_Casas(2, LeituraCampos::MoedaBranda(c, "lct_cmv") / static_cast<std::int64_t>(qtde));
    });
}
