/*
 * Feeds the tabloid goal tables: mtatablhist records note items whose products are on a
 * promotional list in force, and mtahistvda records daily sales by collaborator and product.
 * CanLancar_Nota_MTATABLHIS reads the note's item lines as "code|discount type" (or reuses the
 * caller's), keeps the types 14 or 23 whose product has a list in force today, and returns the
 * list ids joined by commas. Lancar_Nota_MTATABLHIS takes that string. Both launch methods write
 * two rows per item, one for the item's seller and one for the note's manager, through soma, which
 * inserts a row or adds to the existing one.
 */
#include "documents/uClass_MetasTabloide.h"

#include "framework/DateUtil.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Texto.h"
#include "platform/host/dk_cmyf.h"

namespace {

using O = TOperacaoVenda;

// Sign of a sale type code in the daily history: +1 sales, -1 customer returns, 0 neither.
int sinalDoTipo(int tipo) {
    // For example, type 4 adds, type 6 subtracts and type 2 is skipped by Lancar_MTAHISTVDA.
    switch (tipo) {
        case 1:
        case 4:
        case 5:
        case 8:
        case 14:
        case 15:
        case 18:
            return 1;
        case 3:
        case 6:
        case 7:
            return -1;
        default:
            return 0;
    }
}

// Amounts of an item as the two tables sum them.
struct Valores {
    Currency bruto, desconto, liquido, cmv;
    std::int64_t quantidade = 0;
};

Valores valoresDe(const TReg_ItemVenda& item, int sinal) {
    Valores v;
    v.bruto = item.ValorTotal * sinal;
    v.desconto = item.ValorDesconto * sinal;
    v.liquido = (item.ValorTotal - item.ValorDesconto) * sinal;
    v.cmv = item.CMV * sinal;
    v.quantidade = static_cast<std::int64_t>(item.Quantidade) * sinal;
    return v;
}

// Adds the amounts to the row of the key, creating it when missing.
void soma(MapaLinha::Linha& l, const QString& prefixo, const Valores& v, int canal) {
    // Binds the amounts into the row, then runs its insert with an on-duplicate-key clause that
    // adds each bound value to the stored one. With prefix "vda_" this gives
    // vda_vlr_cmv=vda_vlr_cmv+:vlr_cmv, and the table's unique key decides which rows merge.
    l.decimal(prefixo + QStringLiteral("vlr_fat_bruto"), "vlr_fat_bruto", Texto_DecimalCurto(v.bruto))
        .decimal(prefixo + QStringLiteral("vlr_desc"), "vlr_desc", Texto_DecimalCurto(v.desconto))
        .decimal(prefixo + QStringLiteral("vlr_fat_liq"), "vlr_fat_liq", Texto_DecimalCurto(v.liquido))
        .decimal(prefixo + QStringLiteral("vlr_cmv"), "vlr_cmv", Texto_DecimalCurto(v.cmv))
        .inteiro(prefixo + QStringLiteral("qtde_itens"), "qtde_itens", v.quantidade);
    QStringList somas;
    // The unprefixed parameter names here must match the names given to the decimal() and
    // inteiro() calls above.
    for (const char* c : {"vlr_fat_bruto", "vlr_desc", "vlr_fat_liq", "vlr_cmv", "qtde_itens"})
        somas << QStringLiteral("%1%2=%1%2+:%2").arg(prefixo, QLatin1String(c));
    l.executa(canal,
              l.sqlInsert() + QStringLiteral(" on duplicate key update ") + somas.join(QStringLiteral(", ")));
}

}  // namespace

TClass_MetasTabloide::TClass_MetasTabloide(int canal)
    : TClass_Base(canal, QStringLiteral("TClass_MetasTabloide")) {
    // The seller column is chosen once: "2v.lct_cod_vend" when estlct2v has lct_cod_vend,
    // otherwise "1v.lct_cod_vend".
    colunaVendedor_ = isFieldExists(QStringLiteral("estlct2v"), QStringLiteral("lct_cod_vend"), 0)
                          ? QStringLiteral("2v.lct_cod_vend")
                          : QStringLiteral("1v.lct_cod_vend");
}

TClass_MetasTabloide::~TClass_MetasTabloide() = default;

bool TClass_MetasTabloide::Processamento_Inicial_Executado() {
    // Returns true as soon as mtatablhist has at least one row.
    return Protege(QStringLiteral("Processamento_Inicial_Executado"), [&] {
        Envia_SQL(QStringLiteral(" select * from mtatablhist limit 1 "));
        // The statement takes no parameters, but it still gets an explicit empty binding before it
        // is opened.
        MapaLinha::Valores(Canal()).add(SQL_SEM_PARAMETROS, QString());
        Exec_SQL(Canal(), EXEC_ABRIR);
        return !Exec_SQL(Canal(), EXEC_EOF);
    });
}

// Each line becomes "code|discount type". With direto the note's own lines come from estlct2v;
// otherwise the lines come from the notes linked to it through vinclct. Binding order is fg, tipo,
// nota, serie, as the query names them.
void TClass_MetasTabloide::carregaItens(QStringList& itens, const TReg_ChaveNotaTipo& chave, bool direto) {
    itens.clear();
    Envia_SQL(
        direto
            ? QStringLiteral(" select      lct_codigo,      lct_tipo_descto  from estlct2v  where lct_fg = "
                             ":fg      and lct_tipo = :tipo      and lct_nota = :nota      and lct_serie = "
                             ":serie ")
            : QStringLiteral(
                  " select      2v.lct_codigo,      2v.lct_tipo_descto  from estlct2v as 2v  inner join "
                  "vinclct as vinc    on 2v.lct_fg = vinc.lct_vinc_fg      and 2v.lct_tipo = "
                  "vinc.lct_vinc_tipo      and 2v.lct_nota = vinc.lct_vinc_nota      and 2v.lct_serie = "
                  "vinc.lct_vinc_serie  where vinc.lct_fg = :fg      and vinc.lct_tipo = :tipo      and "
                  "vinc.lct_nota = :nota      and vinc.lct_serie = :serie "));
    MapaLinha::Valores valores(Canal());
    valores.inteiro(chave.FG);
    valores.inteiro(chave.Tipo);
    valores.inteiro(chave.Nota);
    valores.texto(chave.Serie);
    Exec_SQL(Canal(), EXEC_ABRIR);
    for (; !Exec_SQL(Canal(), EXEC_EOF); Exec_SQL(Canal(), EXEC_PROXIMO))
        itens << LeituraCampos::Texto(Canal(), "lct_codigo") + QLatin1Char('|') +
                     LeituraCampos::Texto(Canal(), "lct_tipo_descto");
}

// The identifier of the promotional list in force today for the product, "" when none.
QString TClass_MetasTabloide::listaVigente(const QString& produto) {
    // Today is the server's date.
    const QDate hoje = H_D_S(Canal(), ParametrosHost::FilialLogada(), 2).date();
    // The id is the branch followed by the list number padded to five digits: branch 12 with list
    // 34 gives 1200034. A list counts when today lies between its start and end dates inclusive,
    // and with several lists the first row returned wins.
    Envia_SQL(QStringLiteral(
        " select (cast(concat(prm1.lst_fg,lpad(prm1.lst_lista,5,\"0\")) as decimal(10))) as lista "
        " from lstpromo1 as prm1  inner join lstpromo as prm    on prm.lst_fg = prm1.lst_fg    "
        "and prm.lst_lista = prm1.lst_lista  where prm1.lst_cod_produto = :codigo    and :hoje between "
        "prm.lst_data_inicio and prm.lst_data_fim "));
    MapaLinha::Valores valores(Canal());
    valores.inteiro(LeituraCampos::InteiroEstrito(produto));
    valores.add(SQL_DATA, DateUtil::textoData(hoje));
    Exec_SQL(Canal(), EXEC_ABRIR);
    return Exec_SQL(Canal(), EXEC_EOF) ? QString() : LeituraCampos::Texto(Canal(), "lista");
}

bool TClass_MetasTabloide::CanLancar_Nota_MTATABLHIS(QStringList& itens, bool carregar,
                                                     const TReg_ChaveNotaTipo& chave, bool direto,
                                                     QString& listas) {
    return Protege(QStringLiteral("CanLancar_Nota_MTATABLHIS"), [&] {
        listas.clear();
        bool pode = false;
        // Without carregar the caller's itens are used as given, so repeated checks on one note
        // skip the query.
        if (carregar) carregaItens(itens, chave, direto);
        for (const QString& entrada : itens) {
            QStringList partes;
            Explode_Char(entrada, u'|', partes);
            // A missing type reads as empty and the entry is skipped; only discount types 14 and
            // 23 go on to the list lookup.
            const QString tipo = partes.value(1).trimmed();
            if (tipo != QLatin1String("14") && tipo != QLatin1String("23")) continue;
            const QString lista = listaVigente(partes.value(0));
            if (lista.isEmpty()) continue;
            pode = true;
            // Each id is added once: lists A, B, A give "A,B". pode becomes true as soon as any
            // item qualifies.
            if (!listas.split(u',', Qt::SkipEmptyParts).contains(lista))
                listas += (listas.isEmpty() ? QString() : QStringLiteral(",")) + lista;
        }
        return pode;
    });
}

void TClass_MetasTabloide::Lancar_Nota_MTATABLHIS(const TReg_CapaVenda& capa, const TReg_ItemVenda& item,
                                                  const QString& listas, QString& status) {
    Protege(QStringLiteral("Lancar_Nota_MTATABLHIS"), [&] {
        status = Status::kErroDefault;
        // Only the first three ids are stored, and missing ones are written as 0: "1200034" alone
        // gives lista1 1200034 and 0 for lista2 and lista3.
        const QStringList ids = listas.split(u',', Qt::SkipEmptyParts);
        // The first row credits the item's seller with is_gerente 0, and the second credits the
        // note's manager with 1; both receive the full amounts.
        for (const bool gerente : {false, true}) {
            MapaLinha::Linha l(QStringLiteral("mtatablhist"));
            l.inteiro("his_fg", "fg", capa.FG)
                .inteiro("his_tipo", "tipo", TClass_Venda::Get_NumTipo(capa.Operacao))
                .inteiro("his_nota", "nota", capa.Nota)
                .texto("his_serie", "serie", capa.Serie)
                .inteiro("his_colaborador", "colaborador", gerente ? capa.Gerente : item.VendedorItem)
                .inteiro("his_is_gerente", "is_gerente", gerente ? 1 : 0)
                .inteiro("his_produto", "produto", item.Produto)
                .data("his_data", "data", capa.DataEmissao.date())
                .decimal("his_lista1", "lista1", ids.value(0, QStringLiteral("0")).trimmed())
                .decimal("his_lista2", "lista2", ids.value(1, QStringLiteral("0")).trimmed())
                .decimal("his_lista3", "lista3", ids.value(2, QStringLiteral("0")).trimmed());
            // The sign here is always +1, whatever the note type.
            soma(l, QStringLiteral("his_"), valoresDe(item, 1), Canal());
        }
        status.clear();
    });
}

void TClass_MetasTabloide::Lancar_MTAHISTVDA(const TReg_CapaVenda& capa, const TReg_ItemVenda& item,
                                             bool estorno, QString& status) {
    Protege(QStringLiteral("Lancar_MTAHISTVDA"), [&] {
        status = Status::kErroDefault;
        // estorno flips the sign: a reversed type-4 sale gives -1, and a reversed type-6 return
        // gives +1.
        const int sinal = sinalDoTipo(TClass_Venda::Get_NumTipo(capa.Operacao)) * (estorno ? -1 : 1);
        // Other kinds are neither sales nor returns: nothing to add.
        if (sinal != 0)
            for (const bool gerente : {false, true}) {
                // The row carries no note fields, only the day, branch, collaborator, manager flag
                // and product, so sales from different notes can add into the same row.
                MapaLinha::Linha l(QStringLiteral("mtahistvda"));
                l.data("vda_data", "data", capa.DataEmissao.date())
                    .inteiro("vda_fg", "fg", capa.FG)
                    .inteiro("vda_colaborador", "colaborador", gerente ? capa.Gerente : item.VendedorItem)
                    .inteiro("vda_is_gerente", "is_gerente", gerente ? 1 : 0)
                    .inteiro("vda_produto", "produto", item.Produto);
                soma(l, QStringLiteral("vda_"), valoresDe(item, sinal), Canal());
            }
        status.clear();
    });
}
