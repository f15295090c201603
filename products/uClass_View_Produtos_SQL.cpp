// The statements of the product view. Typed texts (description, presentation, bar code, registry,
// shelves, dates) are bound by name; the code lists that callers build are checked before they are
// placed in the text, so a filter cannot change the statement.
#include <QRegularExpression>

#include "framework/MapaLinha.h"
#include "framework/UtilDLL_Texto.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_View_Produtos.h"

namespace SQL_View_Produtos {

namespace {

const QString kNula = QStringLiteral("<NULA>");

QString L(const char* s) {
    return QString::fromLatin1(s);
}

bool temFaixa(const QString& texto) {
    return texto.contains(QLatin1Char('$'));
}

// A list or range text the caller built from codes: digits, ".", ",", "$", "-" and blanks.
QString checado(const QString& texto, const QString& campo) {
    // The pattern admits only digits, ".", ",", "$", "-" and blanks, and the empty text too
    // because of "*". Anything else throws, so nothing but numbers, separators and ranges reaches
    // the statement text.
    static const QRegularExpression valido(QStringLiteral("^[0-9.,$ \\-]*$"));
    if (!valido.match(texto).hasMatch())
        throw Exception(QStringLiteral("Filtro de produtos inválido em ") + campo + QStringLiteral(": ") +
                        texto);
    // Returns the text unchanged, so callers can check and concatenate in one expression.
    return texto;
}

void faixa(const QString& texto, const QString& campo, QString& a, QString& b) {
    // The whole text is checked before the split, so both ends hold only the allowed characters.
    checado(texto, campo);
    // Splits on the first "$": "10 $ 20" gives a = "10" and b = "20". "$20" or "10$" leaves one
    // end empty and throws below.
    const qsizetype p = texto.indexOf(QLatin1Char('$'));
    a = texto.left(p).trimmed();
    b = texto.mid(p + 1).trimmed();
    if (a.isEmpty() || b.isEmpty())
        throw Exception(QStringLiteral("Filtro de produtos inválido em ") + campo + QStringLiteral(": ") +
                        texto);
}

// " between a and b" for a range, else " in (list)"; `semPrefixo` leaves the leading text out.
QString entre(const QString& coluna, const QString& texto, const QString& campo) {
    // Example: column c with "5$9" gives " (c between 5 and 9)", and with "1,2,3" gives " c in
    // (1,2,3)". Both start with a space, which callers either follow " and" with or strip with
    // mid(1).
    if (temFaixa(texto)) {
        QString a, b;
        faixa(texto, campo, a, b);
        return QStringLiteral(" (") + coluna + QStringLiteral(" between ") + a + QStringLiteral(" and ") + b +
               QLatin1Char(')');
    }
    return QLatin1Char(' ') + coluna + QStringLiteral(" in (") + checado(texto, campo) + QLatin1Char(')');
}

QString limite(const QString& texto, const QString& padrao) {
    const QString t = texto.trimmed();
    // An empty limit or "0" yields the caller's default. Busca passes "50", and Lista passes an
    // empty text, which turns on paging by pages of 1500 rows.
    if (t.isEmpty() || t == QStringLiteral("0")) return padrao;
    static const QRegularExpression digitos(QStringLiteral("^[0-9]+$"));
    // Only a plain count is accepted, since the value is written after " limit " as text. " 30 "
    // is trimmed to "30", while "30,10" throws.
    if (!digitos.match(t).hasMatch())
        throw Exception(QStringLiteral("Filtro de produtos inválido em limite: ") + texto);
    return t;
}

// ABC classes, letters only, as a quoted list.
QString curvasABC(const QString& texto) {
    static const QRegularExpression letras(QStringLiteral("[A-Za-z]+"));
    QStringList l;
    // Collects each run of letters, so "A, B;c" yields A, B and c and returns "A","B","c", while
    // "AB" stays one class. A text with no letters throws rather than giving an empty in ().
    for (auto it = letras.globalMatch(texto); it.hasNext();) l << it.next().captured(0);
    if (l.isEmpty()) throw Exception(QStringLiteral("Filtro de produtos inválido em curvas ABC: ") + texto);
    return QStringLiteral("\"") + l.join(QStringLiteral("\",\"")) + QStringLiteral("\"");
}

QString triEstado(std::uint8_t valor, const char* com, const char* sem) {
    if (valor == TriEstado::Com) return L(com);
    if (valor == TriEstado::Sem) return L(sem);
    return {};
}

// `codigo` is a column name, not a value. The subquery yields 1 in sit_produtopbm when the product
// has at least one programme row in situation 0 joined to an agreement in situation 0, and 0
// otherwise.
QString colunasPBM(const QString& codigo) {
    return L(", (select case when count(pbmp.pbm_cod_projeto) > 0 then 1 else 0 end "
             "from pbmproduto as pbmp "
             "inner join pbmprojetoconvenio as conv on (conv.pbm_cod_projeto = pbmp.pbm_cod_projeto "
             "and conv.pbm_situacao = 0) "
             "where pbmp.pbm_cod_produto = ") +
           codigo + L("   and pbmp.pbm_situacao = 0) as sit_produtopbm");
}

QString joinTributacao(const QString& coluna, MapaLinha::ValoresNomeados& v, const QString& uf,
                       std::int32_t filial) {
    // Binds uf and fg as a side effect. DetalheBusca and Lista also use :fg for the logged branch
    // when no branch list is given, so they rely on this binding.
    v.texto(QStringLiteral("uf"), uf);
    v.inteiro(QStringLiteral("fg"), filial);
    // A left join, so a product with no taxation row still appears, with null aliquots. A row
    // matches on the destination state or on the logged branch.
    return L(" left join tribproduto on tribproduto.trib_cod_produto=") + coluna +
           L(" and ((trib_uf_destino = :uf) or ( trib_fg = :fg))");
}

// Price-list, tabloid and popular-pharmacy rows of the branch row.
QString joinPrecosFilial() {
    // All three joins key on estcad1's branch and code, so they fit only statements that join
    // estcad1 under that name; Busca does not use them.
    return L(
        " left join estcadbrix_lista on estcad1.cad_fg = estcadbrix_lista.cad_fg and estcad1.cad_codigo = "
        "estcadbrix_lista.cad_codigo"
        " left join estcadbrix_tabloide on estcad1.cad_fg = estcadbrix_tabloide.cad_fg and "
        "estcad1.cad_codigo = estcadbrix_tabloide.cad_codigo"
        " left join estcadf_popular on estcad1.cad_fg = estcadf_popular.cad_fg and estcad1.cad_codigo = "
        "estcadf_popular.cad_codigo");
}

// Messages of the search (prefix "c1.") and of the list (prefix "estcad.").
QString mensagens(std::uint8_t valor, const QString& p) {
    // With prefix "c1." the alert column in cases 3 and 4, and both columns in cases 5 to 8, are
    // written without the prefix; with "estcad." every column keeps it. The :vazio these fragments
    // use is bound by Busca and Lista.
    const QString m = p + L("cad_mensagem");
    const QString a = (p == L("c1.") ? QString() : p) + L("cad_mensagem_alerta");
    const QString ma = p + L("cad_mensagem_alerta");
    const QString tem = L(" <>:vazio  and %1 is not null");
    const QString nao = L(" =:vazio or %1 is null ");
    // 1 means message present, 2 message absent, 3 alert present and 4 alert absent. 5 means both
    // present, 6 message present without alert, 7 alert present without message, and 8 both
    // absent. Present means not empty and not null; 0 and other values add nothing.
    switch (valor) {
        case 1:
            return L(" and (") + m + tem.arg(m) + L(")");
        case 2:
            return L(" and (") + m + nao.arg(m) + L(")");
        case 3:
            return L(" and (") + (p == L("c1.") ? a : ma) + tem.arg(p == L("c1.") ? a : ma) + L(")");
        case 4:
            return L(" and (") + (p == L("c1.") ? a : ma) + nao.arg(p == L("c1.") ? a : ma) + L(")");
        case 5:
        case 6:
        case 7:
        case 8: {
            const QString mm = p == L("c1.") ? L("cad_mensagem") : m;
            const QString aa = p == L("c1.") ? L("cad_mensagem_alerta") : ma;
            const bool comMsg = valor <= 6;
            const bool comAlerta = valor == 5 || valor == 7;
            return L(" and ((") + mm + (comMsg ? tem : nao).arg(mm) + L(") and (") + aa +
                   (comAlerta ? tem : nao).arg(aa) + L(")) ");
        }
        default:
            return {};
    }
}

QString tipoEstoque(std::uint8_t tipo) {
    // Indexed by the stock kind. 0 adds nothing, 1 to 12 compare the branch stock with zero, the
    // minimum or the demand, and values past the table add nothing.
    static const char* const pecas[] = {
        "",
        " and estcad1.cad_qtde_estoque > 0",
        " and estcad1.cad_qtde_estoque = 0",
        " and estcad1.cad_qtde_estoque < 0",
        " and estcad1.cad_qtde_estoque <> 0",
        " and estcad1.cad_qtde_estoque > estcad1.cad_est_minimo",
        " and estcad1.cad_qtde_estoque > estcad1.cad_est_demanda",
        " and estcad1.cad_qtde_estoque < estcad1.cad_est_demanda",
        " and estcad1.cad_qtde_estoque < estcad1.cad_est_minimo",
        " and estcad1.cad_qtde_estoque = estcad1.cad_est_minimo",
        " and estcad1.cad_qtde_estoque = estcad1.cad_est_demanda",
        " and estcad1.cad_qtde_estoque <= 0",
        " and estcad1.cad_qtde_estoque >= 0",
    };
    return tipo < std::size(pecas) ? L(pecas[tipo]) : QString();
}

// 1, 4 and 5 ask for a basic, VIP1 or VIP2 discount, 3 for tabloid, 6 for the offers flag and 2
// for a promotion rule. 7 and 8 name the alias brix1, which only Lista joins.
QString promocao(const TParView_FiltroProdutos& f, MapaLinha::ValoresNomeados& v) {
    switch (f.Promocao) {
        case 1:
            return L(" and (estcad1.cad_perc_desc_basica > 0)");
        case 2: {
            // QualquerRegraPromocao widens the pattern from rules containing "001>=" to any rule
            // containing "=". Without IncluiTabloide, case 2 also leaves tabloid products out.
            v.texto(QStringLiteral("regraPromo"), f.QualquerRegraPromocao ? L("%=%") : L("%001>=%"));
            QString s = L(" and (estcad1.cad_regra_promocao like :regraPromo)");
            if (!f.IncluiTabloide) s += L(" and (estcad1.cad_tabloide <> 1) ");
            return s;
        }
        case 3:
            return L(" and (estcad1.cad_tabloide = 1)");
        case 4:
            return L(" and (estcad1.cad_perc_desc_vip1 > 0)");
        case 5:
            return L(" and (estcad1.cad_perc_desc_vip2 > 0)");
        case 6:
            return L(" and estcad1.cad_autorizado_cobrir_ofertas = 1 ");
        case 7:
        case 8:
            // Keeps products on a list of the same branch in situation 1 or 3: tabloid type 0 or 1
            // for case 7, type 2 for case 8.
            return L(" and brix1.lst_lista in (select concat(l.lst_lista) from lstbrix as l ") +
                   (f.Promocao == 7 ? L(" where l.lst_tipo_lista_tabloide in (0,1) ")
                                    : L(" where l.lst_tipo_lista_tabloide = 2 ")) +
                   L(" and l.lst_situacao in (1,3)  and l.lst_fg = estcad1.cad_fg) ");
        default:
            return {};
    }
}

// The two lists are passed in by the caller and checked like any code list. Com keeps products
// whose PIS or COFINS id is listed; Sem keeps those whose ids are both unlisted.
QString pisCofins(std::uint8_t valor, const QString& pis, const QString& cofins) {
    if (valor == TriEstado::Com)
        return L(" and (estcad1.cad_id_pis in (") + checado(pis, L("PIS")) +
               L(") or       estcad1.cad_id_cofins in (") + checado(cofins, L("COFINS")) + L("))");
    if (valor == TriEstado::Sem)
        return L(" and (estcad1.cad_id_pis not in (") + checado(pis, L("PIS")) +
               L(") and       estcad1.cad_id_cofins not in (") + checado(cofins, L("COFINS")) + L("))");
    return {};
}

QString codigosPisCofins(const TParView_FiltroProdutos& f) {
    QString s;
    // Each list that is not blank adds its own in (...) condition, so when both are given both
    // must match.
    if (!f.CodigosPIS.trimmed().isEmpty())
        s += L(" and (estcad1.cad_id_pis in (") + checado(f.CodigosPIS, L("códigos PIS")) + L("))");
    if (!f.CodigosCOFINS.trimmed().isEmpty())
        s += L(" and (estcad1.cad_id_cofins in (") + checado(f.CodigosCOFINS, L("códigos COFINS")) + L("))");
    return s;
}

// The branch-data conditions the detail statement and the list share, from the CMV on.
QString condicoesFilial(const TParView_FiltroProdutos& f, MapaLinha::ValoresNomeados& v) {
    QString s;
    // The CMV is average cost over consumer price times 100: cost 30 and price 100 give 30, which
    // passes a minimum of 25 and a range of 20 to 40. Each bound applies only when set.
    if (f.CMVMinimo > Currency()) {
        s += L(" and ( ( (estcad1.cad_custo_medio / estcad1.cad_pconsumo)* 100)) >:cmv");
        v.decimal(QStringLiteral("cmv"), f.CMVMinimo);
    }
    if (!f.CMVAte.isZero()) {
        s += L(" and ( ( ((estcad1.cad_custo_medio / estcad1.cad_pconsumo)* 100)) between :cmv1 and :cmv2)");
        v.decimal(QStringLiteral("cmv1"), f.CMVDe);
        v.decimal(QStringLiteral("cmv2"), f.CMVAte);
    }
    if (!f.VencimentoDiferente.isEmpty()) {
        s += L(" and estcad1.cad_data_vecto <>:data_vct");
        v.texto(QStringLiteral("data_vct"), f.VencimentoDiferente);
    }
    if (!f.CurvasABC.isEmpty()) s += L(" and estcad1.cad_curva_abc in (") + curvasABC(f.CurvasABC) + L(")");
    // The balance range applies only when its start date is valid. BalancoIncluiNulo also keeps
    // products never balanced.
    if (f.BalancoDe.isValid()) {
        s += L(" and ( (estcad1.cad_dt_ult_bal between :balanco1 and :balanco2)") +
             (f.BalancoIncluiNulo ? L(" or (estcad1.cad_dt_ult_bal is null) )") : L(" )"));
        v.data(QStringLiteral("balanco1"), f.BalancoDe);
        v.data(QStringLiteral("balanco2"), f.BalancoAte);
    }
    // The change range has names of its own, apart from the registration range of the list.
    if (f.AlteradoDe.isValid()) {
        s += L(" and (estcad1.cad_dt_ult_alt between :dtalt1 and :dtalt2)");
        v.data(QStringLiteral("dtalt1"), f.AlteradoDe);
        v.data(QStringLiteral("dtalt2"), f.AlteradoAte);
    }
    // The empty text bound to :vazio stands for an unset rule; a null rule counts as no rule.
    if (f.RegraPromocao == TriEstado::Com) s += L(" and (estcad1.cad_regra_promocao<>:vazio) ");
    if (f.RegraPromocao == TriEstado::Sem)
        s += L(" and (estcad1.cad_regra_promocao=:vazio or estcad1.cad_regra_promocao is null) ");
    if (f.RegraPromocao != TriEstado::Todos) v.texto(QStringLiteral("vazio"), QString());
    // Keeps rules containing the one-unit forms "001>=" or "001.=".
    if (f.RegrasQtdeUm) {
        s +=
            L(" and ( (estcad1.cad_regra_promocao like :regraMaior) or (estcad1.cad_regra_promocao like "
              ":regraIgual) )");
        v.texto(QStringLiteral("regraMaior"), L("001>=%"));
        v.texto(QStringLiteral("regraIgual"), L("001.=%"));
    }
    // With a date, the lambda keeps rows on or before it, plus null rows when asked. With no date
    // and nulo set, it keeps only null rows; for example, an empty UltVendaAte with
    // UltVendaIncluiNulo selects products with no last sale. With neither, it adds nothing.
    const auto ate = [&](const QString& coluna, const QString& nome, const QString& data, bool nulo) {
        if (!data.trimmed().isEmpty()) {
            v.add(nome, SQL_DATA, data.trimmed());
            return nulo ? L(" and (") + coluna + L(" <=:") + nome + L(" or ") + coluna + L(" is null)")
                        : L(" and (") + coluna + L(" <=:") + nome + L(")");
        }
        return nulo ? L(" and (") + coluna + L(" is null)") : QString();
    };
    s += ate(L("estcad1.cad_dt_ult_vda"), L("data"), f.UltVendaAte, f.UltVendaIncluiNulo);
    s += ate(L("estcad1.cad_dt_ult_cpr"), L("dtcpr"), f.UltCompraAte, f.UltCompraIncluiNulo);
    // Leaves out products whose last order date equals Hoje; null order dates are kept.
    if (!f.Hoje.isEmpty()) {
        s += L(" and (estcad1.cad_dt_ult_ped<>:dataAtual or estcad1.cad_dt_ult_ped is null)");
        v.add(QStringLiteral("dataAtual"), SQL_DATA, f.Hoje);
    }
    // A bit set of elements 0 to 2: a CompraBloqueada of 5 gives in (0,2).
    if (f.CompraBloqueada != 0)
        s += L(" and (estcad1.cad_cpr_bloqueada in (") + Elementos(f.CompraBloqueada, 2) + L("))");
    s += triEstado(f.DemandaFixada, " and (estcad1.cad_demanda_fixada = 1)",
                   " and (estcad1.cad_demanda_fixada = 0)");
    return s;
}

QString ordenacaoBusca(const TParView_FiltroProdutos& f, bool similares) {
    // The similar-products search always orders by the principal-similar icon, whatever Ordenacao
    // says. Orderings above 3, the in-memory profit ordering 5 among them, add no order by.
    if (similares) return L(" order by c1.cad_icone_similar_principal desc");
    switch (f.Ordenacao) {
        case 0:
            return L(" order by c1.cad_descricao   ,c1.cad_apresentacao,c1.cad_nome_lab");
        case 1:
            return L(" order by c1.cad_tipo_produto,c1.cad_descricao,c1.cad_apresentacao,c1.cad_nome_lab");
        case 2:
            return L(" order by c1.cad_laboratorio ,c1.cad_descricao,c1.cad_apresentacao,c1.cad_nome_lab");
        case 3:
            return L(" order by c1.cad_codigo");
        default:
            return {};
    }
}

QString colunasOrdenacaoLista(std::uint8_t ordenacao) {
    // Indexed by Ordenacao. Entries 5 to 7 have no columns, so Lista then sorts by branch and code
    // alone, as it does for values past the table. Entries 8 and 9 need the ncm_ordem column, and
    // 16 and 17 need the esttdp join.
    static const char* const colunas[] = {
        " estcad.cad_descricao   ,estcad.cad_apresentacao,estcad.cad_nome_lab",
        " estcad.cad_tipo_produto,estcad.cad_descricao,estcad.cad_apresentacao,estcad.cad_nome_lab",
        " estcad.cad_laboratorio ,estcad.cad_descricao,estcad.cad_apresentacao,estcad.cad_nome_lab",
        " estcad.cad_codigo",
        " estcad1.cad_prateleira, estcad.cad_descricao,estcad.cad_apresentacao",
        nullptr,
        nullptr,
        nullptr,
        " ncm_ordem, estcad.cad_descricao, estcad.cad_apresentacao, estcad.cad_nome_lab",
        " ncm_ordem, estcad.cad_codigo",
        " estcad1.cad_dt_ult_vda desc",
        " estcad.cad_laboratorio, estcad.cad_representante_laboratorio desc, estcad.cad_codigo",
        " estcad.cad_laboratorio, estcad.cad_representante_laboratorio desc, estcad.cad_descricao, "
        "estcad.cad_apresentacao",
        " estcad.cad_tipo_produto, estcad1.cad_dt_ult_vda desc",
        " estcad1.cad_prateleira, estcad1.cad_dt_ult_vda desc",
        " estcad.cad_laboratorio, estcad1.cad_dt_ult_vda desc",
        " esttdp.tdp_grupo_principal, estcad.cad_descricao, estcad.cad_apresentacao",
        " esttdp.tdp_grupo_principal, estcad1.cad_dt_ult_vda desc",
    };
    if (ordenacao >= std::size(colunas) || colunas[ordenacao] == nullptr) return {};
    return L(colunas[ordenacao]);
}

// Registration or activation range, with the excluded range of the list when asked.
QString datasCadastro(const TParView_FiltroProdutos& f, const QString& p, bool comExclusao,
                      MapaLinha::ValoresNomeados& v) {
    // PorAtivacao switches the column, the range and the null flag from registration to
    // activation. The bound names dt1 and dt2 are the same for both.
    const bool ativ = f.PorAtivacao;
    const QString col = p + (ativ ? L("cad_dt_ativacao") : L("cad_dt_cadastro"));
    const QString de = ativ ? f.AtivacaoDe : f.CadastroDe;
    const QString ate = ativ ? f.AtivacaoAte : f.CadastroAte;
    const bool nulo = ativ ? f.AtivacaoIncluiNulo : f.CadastroIncluiNulo;
    QString s;
    // The range applies only when its start is not blank; both ends are bound trimmed.
    if (!de.trimmed().isEmpty()) {
        s += nulo ? L(" and ((") + col + L(" between :dt1 and :dt2) or ") + col + L(" is null)")
                  : L(" and (") + col + L(" between :dt1 and :dt2)");
        v.add(QStringLiteral("dt1"), SQL_DATA, de.trimmed());
        v.add(QStringLiteral("dt2"), SQL_DATA, ate.trimmed());
    }
    // Only Lista asks for the excluded range. Nulls pass it, so a product with no date is never
    // excluded by it.
    if (comExclusao && (ativ ? f.AtivacaoExcluida : f.CadastroExcluido)) {
        s += L(" and ((") + col + L(" not between :dtNot1 and :dtNot2) or  ") + col + L(" is null)");
        v.add(QStringLiteral("dtNot1"), SQL_DATA, ativ ? f.AtivacaoExcluidaDe : f.CadastroExcluidoDe);
        v.add(QStringLiteral("dtNot2"), SQL_DATA, ativ ? f.AtivacaoExcluidaAte : f.CadastroExcluidoAte);
    }
    return s;
}

// Laboratories and product types, joined by " or " when asked.
QString laboratoriosTipos(const TParView_FiltroProdutos& f, const QString& p) {
    QString s;
    // With laboratories "10,20", types "3" and LaboratorioOuTipo, the result is " and
    // (c1.cad_laboratorio in (10,20) or c1.cad_tipo_produto in (3))"; without LaboratorioOuTipo
    // the " or " becomes " and ". The parenthesis opened for the laboratories closes after the
    // types.
    const bool labs = !f.Laboratorios.isEmpty();
    if (labs) {
        if (temFaixa(f.Laboratorios)) {
            QString a, b;
            faixa(f.Laboratorios, L("laboratórios"), a, b);
            s += L(" and ((") + p + L("cad_laboratorio between ") + a + L(" and ") + b + L(")");
        } else {
            s += L(" and (") + p + L("cad_laboratorio in (") + checado(f.Laboratorios, L("laboratórios")) +
                 L(")");
        }
    }
    if (!f.TiposProduto.isEmpty()) {
        s += (f.LaboratorioOuTipo && labs) ? L(" or ") : L(" and ");
        // A range of types drops entre's leading space; ExcluirTipos turns only the list form into
        // not in.
        if (temFaixa(f.TiposProduto))
            s += entre(p + L("cad_tipo_produto"), f.TiposProduto, L("tipos de produto")).mid(1);
        else
            s += p + L("cad_tipo_produto") + (f.ExcluirTipos ? L(" not in (") : L(" in (")) +
                 checado(f.TiposProduto, L("tipos de produto")) + L(")");
    }
    if (labs) s += L(")");
    return s;
}

QString codigos(const QString& texto, const QString& coluna) {
    if (texto.isEmpty()) return {};
    // A range gives " and (col between a and b)". A list first loses one trailing comma, so "5,7,"
    // gives " and col in (5,7)".
    if (temFaixa(texto)) return L(" and") + entre(coluna, texto, L("códigos"));
    QString lista = texto;
    if (lista.endsWith(QLatin1Char(','))) lista.chop(1);
    return L(" and ") + coluna + L(" in (") + checado(lista, L("códigos")) + L(")");
}

}  // namespace

// Lists the positions from 0 to `ultimo` that are set in `conjunto`: 5 with an ultimo of 2 gives
// "0,2". Bits above `ultimo` are ignored, and an empty set gives "", so callers test for zero
// first.
QString Elementos(std::uint16_t conjunto, int ultimo) {
    QStringList l;
    for (int i = 0; i <= ultimo; ++i)
        if ((conjunto >> i) & 1u) l << QString::number(i);
    return l.join(QLatin1Char(','));
}

QString ListaOuFaixa(const QString& coluna, const QString& texto, const QString& campo) {
    return entre(coluna, texto, campo);
}

// Bit 0 (the stock kind applies) is skipped. Bits 1, 2 and 3 mean stock above, equal to and below
// zero, joined by or: 10 (bits 1 and 3) gives " and ( ... > 0 or ... < 0)".
QString CondicoesEstoque(std::uint16_t condicoes) {
    static const char* const pecas[] = {nullptr, " estcad1.cad_qtde_estoque > 0",
                                        " estcad1.cad_qtde_estoque = 0", " estcad1.cad_qtde_estoque < 0"};
    QString s = L(" and (");
    bool algum = false;
    for (int i = 1; i <= 3; ++i) {
        if (!((condicoes >> i) & 1u)) continue;
        if (algum) s += L(" or ");
        s += L(pecas[i]);
        algum = true;
    }
    return s + L(")");
}

// Binds the single shelf on estcad1 under the name prat, which Busca uses for e1.
QString Prateleiras(const TParView_FiltroProdutos& f, MapaLinha::ValoresNomeados& v) {
    const bool nula = f.Prateleira == kNula;
    QString s;
    if (!f.Prateleira.isEmpty()) {
        if (nula) {
            s = L(" and (estcad1.cad_prateleira is null or estcad1.cad_prateleira=\"\")");
        } else {
            s = L(" and (estcad1.cad_prateleira=:prat)");
            v.texto(QStringLiteral("prat"), f.Prateleira);
        }
    }
    if (f.Prateleiras.trimmed().isEmpty()) return s;
    // Each section code of the list is bound on its own.
    QStringList nomes;
    // Each comma-separated code is trimmed and loses one pair of matching quotes: "'A1', B2" binds
    // prats0 = A1 and prats1 = B2.
    const QStringList codigos = f.Prateleiras.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (int i = 0; i < codigos.size(); ++i) {
        QString c = codigos[i].trimmed();
        if (c.size() >= 2 && (c.front() == QLatin1Char('"') || c.front() == QLatin1Char('\'')) &&
            c.back() == c.front())
            c = c.mid(1, c.size() - 2);
        const QString nome = QStringLiteral("prats%1").arg(i);
        v.texto(nome, c);
        nomes << QLatin1Char(':') + nome;
    }
    QString lista = L("(estcad1.cad_prateleira in(") + nomes.join(QLatin1Char(',')) + L("))");
    // With "<NULA>" and a list, a product qualifies by having no shelf or a listed one. With a
    // named shelf, both the shelf and the list must hold. With no shelf, only the list applies.
    if (nula)
        lista = L("((estcad1.cad_prateleira is null or estcad1.cad_prateleira=\"\") or ") + lista + L(")");
    // A shelf together with shelves: both must hold.
    if (!f.Prateleira.isEmpty() && !nula) return s + L(" and ") + lista;
    return L(" and ") + lista;
}

QString Busca(const TParView_FiltroProdutos& f, bool similares, bool codBarraNumerico, const QString& uf,
              std::int32_t filial, MapaLinha::ValoresNomeados& v) {
    // Patrimony mode adds the identification column and a left join on patcad, and lets the
    // description or the bar code match the identification.
    const bool pat = f.ModoPatrimonio;
    const bool listas = !f.ListasSubstancias.isEmpty();
    QString s =
        L("select c1.cad_cod_barra,c1.cad_descricao,c1.cad_codigo,c1.cad_nome_lab, c1.cad_lista, "
          "c1.cad_dt_cadastro, "
          "c1.cad_sazonalidade,c1.cad_continuo,c1.cad_falta_cronica"
          ",c1.cad_laboratorio,c1.cad_nome_lab,c1.cad_tipo_produto,c1.cad_nome_tp"
          ",c1.cad_apresentacao,c1.cad_qtde_caixa,c1.cad_perc_comis_padrao,c1.cad_utiliza_similar"
          ",c1.cad_mensagem, c1.cad_reg_ms, c1.cad_ncm, c1.cad_mensagem_alerta"
          ",c1.cad_perc_comis_nivel2,c1.cad_perc_comis_nivel3, c1.cad_unimed, c1.cad_situacao"
          ",c1.cad_codigo_similar_principal, c1.cad_codigo_similar_principal, c1.cad_prodpmc"
          ",c1.cad_icone_similar_principal, c1.cad_adendo, c1.cad_vlr_referencia, c1.cad_qtde_embalagem  ");
    if (pat) s += L(",pat.cad_identificacao ");
    s += colunasPBM(L("c1.cad_codigo")) + L(", trib_aliq_icms, trib_aliq_iss");
    // The joins the criteria name.
    QString juncoes = L(" from estcad c1 ");
    if (similares) juncoes += L(" left join estcad c2 on c1.cad_codigo = c2.cad_codigo_similar_principal ");
    // With substance lists the substance has a join of its own (alias l2), so its names are plain.
    const QString aux = listas ? L("l2.") : QString();
    // A single substance without lists joins ligaux unaliased. With lists it goes through l2,
    // since l1 already carries the list membership.
    if (f.Substancia > 0 && !listas) juncoes += L("inner join ligaux on aux_codigo=c1.cad_codigo ");
    // The shelf filter joins the product's branch rows as e1, on the code alone.
    if (!f.Prateleira.isEmpty()) juncoes += L("inner join estcad1 e1 ON e1.cad_codigo=c1.cad_codigo ");
    if (listas) {
        juncoes += L("inner join ligaux l1 on l1.aux_codigo=c1.cad_codigo ");
        // SomenteSubstanciaPrincipal narrows the join to principal substances; the list codes
        // themselves are matched by the s1.lst_codigo condition below.
        if (f.SomenteSubstanciaPrincipal) juncoes += L(" and l1.aux_is_principal=1 ");
        juncoes +=
            L("inner join estaux a1 on a1.aux_auxiliar=l1.aux_auxiliar  and a1.aux_tipo=l1.aux_tipo "
              "inner join cadlstsubst s1 on s1.lst_codigo = a1.aux_lista ");
        if (f.Substancia > 0) juncoes += L("inner join ligaux l2 on l2.aux_codigo=c1.cad_codigo ");
    }
    if (pat) juncoes += L("left join patcad pat on pat.cad_codigo=c1.cad_codigo ");
    // `juncoes` is kept apart from the taxation join so that the page subquery can repeat the
    // criteria joins without it.
    s += juncoes + joinTributacao(L("c1.cad_codigo"), v, uf, filial);
    QString w = L(" where ((c1.cad_descricao like:descr) ");
    // A prefix match on the description; an empty description binds "%" and leaves only the other
    // criteria.
    v.texto(QStringLiteral("descr"), Escapa_Like(f.Descricao) + QLatin1Char('%'));
    // In patrimony mode, a typed description also matches an identification equal to it. With no
    // description, a given bar code must equal the identification. patid takes whichever of the
    // two was used.
    if (pat && !f.Descricao.isEmpty())
        w += L(" or (pat.cad_identificacao = :patid)");
    else if (pat && !f.CodBarra.isEmpty())
        w += L(" and (pat.cad_identificacao = :patid)");
    if (pat) v.texto(QStringLiteral("patid"), f.Descricao.isEmpty() ? f.CodBarra : f.Descricao);
    w += L(") ");
    if (similares) w += L(" and ((c2.cad_codigo is not null) or (c1.cad_codigo_similar_principal <> 0)) ");
    // The bar code is used only when no description is typed and patrimony mode is off. The
    // numeric form compares the stored code cast to an unsigned integer.
    if (!f.CodBarra.trimmed().isEmpty() && f.Descricao.trimmed().isEmpty() && !pat) {
        w += codBarraNumerico ? L(" and (cast(c1.cad_cod_barra as unsigned integer)=:barra)")
                              : L(" and (c1.cad_cod_barra = :barra)");
        v.texto(QStringLiteral("barra"), f.CodBarra);
    }
    w += triEstado(f.Situacao, " and c1.cad_situacao=1", " and c1.cad_situacao<>1");
    w += triEstado(f.RegistroMS, " and ((c1.cad_reg_ms is not null) and (c1.cad_reg_ms > 0))",
                   " and ((c1.cad_reg_ms is null) or (c1.cad_reg_ms = 0))");
    if (!f.Apresentacao.isEmpty()) {
        w += L(" and c1.cad_apresentacao like :apresentacao");
        v.texto(QStringLiteral("apresentacao"),
                QLatin1Char('%') + Escapa_Like(f.Apresentacao) + QLatin1Char('%'));
    }
    if (!f.RegistroMSTexto.trimmed().isEmpty()) {
        w += L(" and c1.cad_reg_ms like :reg_ms");
        v.texto(QStringLiteral("reg_ms"), Escapa_Like(f.RegistroMSTexto) + QLatin1Char('%'));
    }
    w += datasCadastro(f, L("c1."), false, v);
    w += triEstado(f.QtdeCaixa, " and c1.cad_qtde_caixa>1", " and c1.cad_qtde_caixa = 1");
    w += laboratoriosTipos(f, L("c1."));
    if (listas)
        w += L(" and s1.lst_codigo in (") + checado(f.ListasSubstancias, L("listas de substâncias")) + L(")");
    w += codigos(f.Codigos, L("c1.cad_codigo"));
    w += triEstado(f.FaixaCodBarra, " and c1.cad_cod_barra > 3000000 ", " and c1.cad_cod_barra < 3000000 ");
    w += triEstado(f.UsoContinuo, " and c1.cad_continuo = 1  ", " and c1.cad_continuo = 0 ");
    w += mensagens(f.Mensagens, L("c1."));
    static const char* const listaPecas[] = {" and (c1.cad_lista not in (1,2))", " and (c1.cad_lista = 1)",
                                             " and (c1.cad_lista = 2)"};
    // Lista 0 excludes lists 1 and 2, while 1 and 2 select them. The default 4, like any value
    // above 2, adds nothing.
    if (f.Lista <= 2) w += L(listaPecas[f.Lista]);
    w += triEstado(f.UtilizaSimilar, " and (c1.cad_utiliza_similar= 1) ", " and (c1.cad_utiliza_similar= 0)");
    w += triEstado(f.MensagemAlerta,
                   " and (c1.cad_mensagem_alerta <>:vazio  and c1.cad_mensagem_alerta is not null)",
                   " and (c1.cad_mensagem_alerta =:vazio or c1.cad_mensagem_alerta is null )");
    // Seasonality is a bit set of elements 0 to 2: 3 gives in (0,1).
    if (f.Sazonalidade != 0) w += L(" and c1.cad_sazonalidade in (") + Elementos(f.Sazonalidade, 2) + L(")");
    if (f.Substancia > 0) {
        // `aux` is "l2." with substance lists and empty otherwise, matching the join chosen above.
        w += L(" and ") + aux + L("aux_tipo=0 and ") + aux + L("aux_auxiliar=:substancia");
        v.inteiro(QStringLiteral("substancia"), f.Substancia);
    }
    w += triEstado(f.FaltaCronica, " and c1.cad_falta_cronica = 1 ", " and c1.cad_falta_cronica = 0 ");
    if (f.Prateleira == kNula)
        w += L(" and (e1.cad_prateleira is null or e1.cad_prateleira=\"\")");
    else if (!f.Prateleira.isEmpty()) {
        w += L(" and (e1.cad_prateleira=:prat)");
        v.texto(QStringLiteral("prat"), f.Prateleira);
    }
    // Bound for every search, since the message and alert fragments may use :vazio.
    v.texto(QStringLiteral("vazio"), QString());
    const QString ordem = ordenacaoBusca(f, similares);
    // Unpaged: one statement returns every match in the chosen order.
    if (!f.Paginar) return s + w + ordem;
    // A limit of "0" or empty gives 50. The limit is applied twice. First it applies inside the
    // derived table pagina, which picks the page's codes with the same criteria joins and
    // conditions. Then it applies to the outer rows. Both copies of the conditions share their
    // named values.
    const QString l = L(" limit ") + limite(f.Limite, L("50"));
    // The page's products are chosen first from the product rows and the joins the criteria name;
    // the branch taxation and the benefit programmes are then read for those products only, by
    // the same statement restricted to them.
    return s + w + L(" and c1.cad_codigo in (select pagina.cad_codigo from (select c1.cad_codigo") + juncoes +
           w + ordem + l + L(") pagina)") + ordem + l;
}

QString DetalheBusca(const TParView_FiltroProdutos& f, const QString& codigosPendentes, const QString& uf,
                     std::int32_t filial, const QString& listaPIS, const QString& listaCOFINS,
                     MapaLinha::ValoresNomeados& v) {
    // Reads the branch rows of the codes the search found, with the price list, tabloid and
    // popular-pharmacy columns taken whole by "*".
    QString s =
        L("select estcad1.cad_fg, estcad1.cad_codigo,estcad1.cad_prateleira,estcad1.cad_pconsumo"
          ",estcad1.cad_pcusto,estcad1.cad_ult_pcompra,estcad1.cad_ult_pcompra1,estcad1.cad_dt_ult_cpr,"
          "estcad1.cad_dt_ult_vda"
          ",estcad1.cad_perc_lucro,estcad1.cad_qtde_estoque,estcad1.cad_perc_desc_basica,estcad1.cad_custo_"
          "medio"
          ",estcad1.cad_perc_desc_vip1,estcad1.cad_perc_desc_vip2,estcad1.cad_curva_abc,estcad1.cad_ult_"
          "fornecedor"
          ",estcad1.cad_dt_ult_ped,estcad1.cad_dt_ult_alt,estcad1.cad_est_minimo,estcad1.cad_est_demanda,"
          "estcad1.cad_data_vecto"
          ",estcad1.cad_dt_ult_bal,estcad1.cad_ult_pvenda,trib_tipo_tributacao,trib_aliq_iss, trib_aliq_icms,"
          "estcad.cad_cest, estcad1.cad_pfabrica, estcad1.cad_regra_promocao"
          ",estcad1.cad_regra_promocao_descto_minimo"
          ",estcad1.cad_abc_dias_dem, estcad1.cad_cpr_bloqueada, estcad1.cad_demanda_fixada, "
          "estcad1.cad_tabloide "
          ",estcad1.cad_perc_comis_padrao, estcad1.cad_perc_comis_nivel2, estcad1.cad_perc_comis_nivel3, "
          "estcad1.cad_perc_comis_nivel4 "
          ",estcad1.cad_mix, estcad1.cad_custo_contabil, estcad1.cad_custo_medio_contabil"
          ",estsec.sec_descricao"
          ",estcadbrix_lista.*, estcadbrix_tabloide.*"
          ",estcadf_popular.*"
          " from  estcad inner join estcad1 on estcad.cad_codigo = estcad1.cad_codigo "
          " left join estsec on estsec.sec_secao=estcad1.cad_prateleira");
    // Also binds :fg, which the default branch condition below uses.
    s += joinTributacao(L("estcad1.cad_codigo"), v, uf, filial);
    s += joinPrecosFilial() + L(" where ");
    // Without a branch list, only the logged branch is used. A list or range of branches replaces
    // it, and mid(1) drops entre's leading space after " where ".
    if (f.Filiais.isEmpty())
        s += L("estcad1.cad_fg =:fg");
    else
        s += entre(L("estcad1.cad_fg"), f.Filiais, L("filiais")).mid(1);
    // The pending codes are checked like a typed list.
    s += L(" and estcad1.cad_codigo in (") + checado(codigosPendentes, L("códigos")) + L(")");
    s += Prateleiras(f, v);
    // A stock-condition set other than 1 (only bit 0) or 0 takes precedence. Otherwise the stock
    // kind applies, here only kinds 0 to 10.
    if (f.CondicoesEstoque != 1 && f.CondicoesEstoque != 0)
        s += CondicoesEstoque(f.CondicoesEstoque);
    else if (f.TipoEstoque <= 10)
        s += tipoEstoque(f.TipoEstoque);
    s += condicoesFilial(f, v);
    // Only promotions 1 to 6, which need no brix1 join, apply here.
    if (f.Promocao >= 1 && f.Promocao <= 6) s += promocao(f, v);
    s += pisCofins(f.PisCofins, listaPIS, listaCOFINS);
    s += codigosPisCofins(f);
    s += triEstado(f.Mix, " and estcad1.cad_mix = 1 ", " and estcad1.cad_mix = 0 ");
    // The consumer-price range applies only when its upper end is positive.
    if (f.PrecoAte > Currency()) {
        s += L(" and estcad1.cad_pconsumo between :pconsumo1 and :pconsumo2");
        v.decimal(QStringLiteral("pconsumo1"), f.PrecoDe);
        v.decimal(QStringLiteral("pconsumo2"), f.PrecoAte);
    }
    return s;
}

// The NCM by which orderings 8 and 9 sort, products without one last.
QString colunaNcmOrdem() {
    // An NCM that is null, or empty once its dots are removed, sorts as "99999999"; other values
    // sort as stored.
    return L(
        ",if(REPLACE(estcad.cad_ncm,\".\",\"\")=\"\" or estcad.cad_ncm is null, \"99999999\", "
        "estcad.cad_ncm) "
        "as ncm_ordem ");
}

QString Lista(const TParView_FiltroProdutos& f, int deslocamento, const QString& uf, std::int32_t filial,
              const QString& listaPIS, const QString& listaCOFINS, MapaLinha::ValoresNomeados& v) {
    // The main-group column and the esttdp join are needed when the column is shown or when
    // ordering 16 or 17 sorts by it.
    const bool grupo = f.ColunaGrupoPrincipal || f.Ordenacao == 16 || f.Ordenacao == 17;
    QString s =
        L("Select "
          "estcad.cad_cod_barra,estcad.cad_descricao,estcad.cad_codigo,estcad.cad_nome_lab,estcad.cad_lista, "
          "estcad.cad_dt_cadastro,estcad.cad_dt_ativacao,estcad.cad_continuo,estcad.cad_falta_cronica"
          ",estcad.cad_sazonalidade,estcad.cad_laboratorio,estcad.cad_nome_lab,estcad.cad_tipo_produto,"
          "estcad.cad_nome_tp"
          ",estcad.cad_apresentacao,estcad.cad_qtde_caixa,estcad.cad_perc_comis_padrao,estcad.cad_utiliza_"
          "similar"
          ",estcad.cad_perc_comis_nivel2,estcad.cad_perc_comis_nivel3, estcad.cad_unimed, estcad.cad_reg_ms, "
          "estcad.cad_ncm, estcad.cad_mensagem_alerta "
          ",estcad.cad_representante_laboratorio, estcadf_popular.cad_vlr_referencia ");
    // Orderings 8 and 9 sort by ncm_ordem, so the alias must be selected.
    if (f.Ordenacao == 8 || f.Ordenacao == 9) s += colunaNcmOrdem();
    s +=
        L(",estsec.sec_descricao"
          ",estcad1.cad_fg,estcad1.cad_codigo,estcad1.cad_prateleira,estcad1.cad_pconsumo, estcad1.cad_mix"
          ",estcad1.cad_pcusto,estcad1.cad_ult_pcompra,estcad1.cad_dt_ult_cpr,estcad1.cad_dt_ult_vda"
          ",estcad1.cad_perc_lucro,estcad1.cad_qtde_estoque,estcad1.cad_perc_desc_basica,estcad1.cad_custo_"
          "medio, "
          "estcad1.cad_custo_contabil, estcad1.cad_custo_medio_contabil "
          ",estcad1.cad_perc_desc_vip1,estcad1.cad_perc_desc_vip2,estcad1.cad_curva_abc,estcad1.cad_ult_"
          "fornecedor"
          ",estcad1.cad_dt_ult_ped,estcad1.cad_dt_ult_alt,estcad1.cad_est_minimo,estcad1.cad_est_demanda,"
          "estcad1.cad_data_vecto"
          ",estcad1.cad_dt_ult_bal,estcad1.cad_ult_pvenda,trib_tipo_tributacao,trib_aliq_iss, "
          "trib_aliq_icms,estcad.cad_cest, estcad1.cad_pfabrica, estcad1.cad_regra_promocao"
          ",estcad1.cad_regra_promocao_descto_minimo"
          ", estcad1.cad_cpr_bloqueada, estcad1.cad_demanda_fixada, estcad1.cad_ult_pcompra1 "
          ", estcad1.cad_perc_comis_padrao as estcad1_comis_padrao, estcad1.cad_perc_comis_nivel2 as "
          "estcad1_comis_nivel2 "
          ", estcad1.cad_perc_comis_nivel3 as estcad1_comis_nivel3, estcad1.cad_perc_comis_nivel4 as "
          "estcad1_comis_nivel4 "
          ", estcad1.cad_perc_comis_padrao_promtabl as estcad1_comis_padrao_promtabl, "
          "estcad1.cad_perc_comis_nivel2_promtabl as estcad1_comis_nivel2_promtabl "
          ", estcad1.cad_perc_comis_nivel3_promtabl as estcad1_comis_nivel3_promtabl, "
          "estcad1.cad_perc_comis_nivel4_promtabl as estcad1_comis_nivel4_promtabl "
          ", estcad1.cad_qtde_ped_base "
          ", estcad.cad_codigo_similar_principal, estcad.cad_icone_similar_principal "
          ", estlot.lot_lote, estlot.lot_reg_ms ");
    if (grupo) s += L(",esttdp.tdp_grupo_principal ");
    s +=
        L(", estcad1.cad_abc_dias_dem, estcad1.cad_abc_giro_qtde, estcad1.cad_tabloide "
          ", estcad1.cad_autorizado_cobrir_ofertas");
    // This column exists only together with the estlst join added below.
    if (f.ListaPreco != 0) s += L(", estlst.lst_lista ");
    s += L(",estcadbrix_lista.*, estcadbrix_tabloide.* ");
    s += colunasPBM(L("estcad.cad_codigo")) + L(" ");
    // de, secao, trib, lote and precos are kept as separate pieces so that the page-key subquery
    // can take only the joins its criteria name.
    const QString de = L("from estcad inner join estcad1 on estcad.cad_codigo=estcad1.cad_codigo ");
    const QString secao = L("left join estsec on estsec.sec_secao=estcad1.cad_prateleira ");
    const QString trib = joinTributacao(L("estcad1.cad_codigo"), v, uf, filial);
    // Joins that keep or repeat rows, apart from the columns they give.
    QString filtros;
    // These inner joins drop products with no supplier link, no substance or no extra bar code,
    // and can repeat a product; the group by at the end folds repeats back.
    if (!f.Fornecedor.isEmpty())
        filtros += L(" inner join impcad on estcad.cad_codigo=impcad.imp_cod_prod_interno ");
    if (f.Substancia > 0 || !f.Substancias.isEmpty())
        filtros += L(" inner join ligaux on aux_codigo=estcad.cad_codigo ");
    if (!f.IncluiSemCodBarrasExtra)
        filtros += L(" inner join estbar on estbar.bar_codigo = estcad.cad_codigo ");
    // Gives one row per lot of the branch, which the lot registry condition needs.
    const QString lote =
        L(" left join estlot on estcad.cad_codigo=estlot.lot_codigo and estcad1.cad_fg = estlot.lot_fg ");
    QString filtros2;
    if (grupo) filtros2 += L(" inner join esttdp on estcad.cad_tipo_produto=esttdp.tdp_tipo_produto ");
    if (f.ListaPreco != 0) filtros2 += L(" left join estlst on estcad.cad_codigo = estlst.lst_codigo ");
    // Promotions 7 and 8 test brix1.lst_lista, so the branch's list rows of the product are joined
    // here.
    if (f.Promocao == 7 || f.Promocao == 8)
        filtros2 +=
            L(" inner join lstbrix1 as brix1 on  brix1.lst_fg = estcad1.cad_fg and  brix1.lst_cod_produto = "
              "estcad1.cad_codigo ");
    const QString precos = joinPrecosFilial();
    s += de + secao + trib + filtros + lote + filtros2 + precos;
    QString w = L(" where estcad.cad_descricao like :descr");
    // A prefix match; an empty description binds "%".
    v.texto(QStringLiteral("descr"), Escapa_Like(f.Descricao) + QLatin1Char('%'));
    // Plain equality here; the numeric cast is used only in the search.
    if (!f.CodBarra.trimmed().isEmpty() && f.Descricao.trimmed().isEmpty() && !f.ModoPatrimonio) {
        w += L(" and (estcad.cad_cod_barra=:barra)");
        v.texto(QStringLiteral("barra"), f.CodBarra);
    }
    w += triEstado(f.Situacao, " and estcad.cad_situacao=1", " and estcad.cad_situacao<>1");
    w += triEstado(f.RegistroMS, " and ((estcad.cad_reg_ms is not null) and (estcad.cad_reg_ms > 0))",
                   " and ((estcad.cad_reg_ms is null) or (estcad.cad_reg_ms = 0))");
    w += triEstado(f.NCM, " and ((estcad.cad_ncm is not null) and (estcad.cad_ncm > 0))",
                   " and ((estcad.cad_ncm is null) or (estcad.cad_ncm = 0))");
    if (!f.RegistroMSTexto.trimmed().isEmpty()) {
        // A suffix match ("%" before the text) on the registry of the product or of any of its
        // lots; the same :reg_ms serves both sides.
        w += L(" and (estcad.cad_reg_ms like :reg_ms or estlot.lot_reg_ms like :reg_ms)");
        v.texto(QStringLiteral("reg_ms"), QLatin1Char('%') + Escapa_Like(f.RegistroMSTexto));
    }
    if (!f.Apresentacao.isEmpty()) {
        w += L(" and estcad.cad_apresentacao like :apresentacao");
        v.texto(QStringLiteral("apresentacao"),
                QLatin1Char('%') + Escapa_Like(f.Apresentacao) + QLatin1Char('%'));
    }
    w += triEstado(f.QtdeCaixa, " and estcad.cad_qtde_caixa>1", " and estcad.cad_qtde_caixa = 1");
    w += laboratoriosTipos(f, L("estcad."));
    w += codigos(f.Codigos, L("estcad.cad_codigo"));
    // Both lists are needed. The product qualifies by a listed code or a listed bar code, with the
    // bar codes bound as barrasOu0, barrasOu1 and so on.
    if (!f.CodigosOu.isEmpty() && !f.CodBarrasOu.isEmpty()) {
        // The bar codes are bound one by one.
        QStringList nomes;
        const QStringList barras = f.CodBarrasOu.split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (int i = 0; i < barras.size(); ++i) {
            const QString nome = QStringLiteral("barrasOu%1").arg(i);
            v.texto(nome, barras[i].trimmed());
            nomes << QLatin1Char(':') + nome;
        }
        w += L(" and (estcad.cad_codigo in (") + checado(f.CodigosOu, L("códigos")) +
             L(")      or estcad.cad_cod_barra in (") + nomes.join(QLatin1Char(',')) + L("))");
    }
    w += triEstado(f.FaixaCodBarra, " and estcad.cad_cod_barra > 3000000 ",
                   " and estcad.cad_cod_barra < 3000000 ");
    w += triEstado(f.UsoContinuo, " and estcad.cad_continuo = 1  ", " and estcad.cad_continuo = 0 ");
    w += triEstado(f.UtilizaSimilar, " and (estcad.cad_utiliza_similar= 1) ",
                   " and (estcad.cad_utiliza_similar= 0)");
    // The same branch choice as the detail statement, written after " and" so that entre's leading
    // space stays.
    if (f.Filiais.isEmpty())
        w += L(" and estcad1.cad_fg =:fg");
    else
        w += L(" and") + entre(L("estcad1.cad_fg"), f.Filiais, L("filiais"));
    w += Prateleiras(f, v);
    // Any stock-condition set other than 1 replaces the stock kind; the kind here may go up to 12.
    if (f.CondicoesEstoque != 1)
        w += CondicoesEstoque(f.CondicoesEstoque);
    else
        w += tipoEstoque(f.TipoEstoque);
    w += mensagens(f.Mensagens, L("estcad."));
    static const char* const listaPecas[] = {" and (estcad.cad_lista not in (1,2,3))",
                                             " and (estcad.cad_lista = 1)", " and (estcad.cad_lista = 2)",
                                             " and (estcad.cad_lista = 3)"};
    // Lista 0 excludes lists 1 to 3, while 1 to 3 select that list; 4 and above add nothing.
    if (f.Lista <= 3) w += L(listaPecas[f.Lista]);
    w += pisCofins(f.PisCofins, listaPIS, listaCOFINS);
    w += codigosPisCofins(f);
    w += condicoesFilial(f, v);
    // All promotion cases apply here, with 7 and 8 relying on the brix1 join.
    w += promocao(f, v);
    w += triEstado(f.MensagemAlerta,
                   " and (estcad.cad_mensagem_alerta <>:vazio  and estcad.cad_mensagem_alerta is not null)",
                   " and (estcad.cad_mensagem_alerta =:vazio or estcad.cad_mensagem_alerta is null )");
    if (f.Sazonalidade != 0) {
        // Starting from -1 keeps the in list non-empty. A Sazonalidade of 6 gives in (-1,1,2), and
        // a set with only bits above 2 gives in (-1).
        QString l = L("-1");
        for (int i = 0; i <= 2; ++i)
            if ((f.Sazonalidade >> i) & 1u) l += QLatin1Char(',') + QString::number(i);
        w += L(" and estcad.cad_sazonalidade in (") + l + L(")");
    }
    w += triEstado(f.Mix, " and estcad1.cad_mix = 1", " and estcad1.cad_mix = 0");
    if (!f.Fornecedor.isEmpty()) {
        w += L(" and imp_cod_forn=:cod_forn ");
        // The supplier code is checked as a code text and then bound as an integer. impcad is
        // joined only when a supplier is given.
        v.add(QStringLiteral("cod_forn"), SQL_INTEIRO, checado(f.Fornecedor.trimmed(), L("fornecedor")));
    }
    if (f.Substancia > 0) {
        w += L(" and aux_tipo=0 and aux_auxiliar=:substancia ");
        v.inteiro(QStringLiteral("substancia"), f.Substancia);
    }
    // Substances as a list or range, through the unaliased ligaux join added when Substancia or
    // Substancias is set.
    if (!f.Substancias.isEmpty())
        w += L(" and aux_tipo=0 and") + entre(L("aux_auxiliar"), f.Substancias, L("substâncias")) + L(" ");
    // Unlike the search, the list also applies the excluded registration or activation range.
    w += datasCadastro(f, L("estcad."), true, v);
    w +=
        triEstado(f.FaltaCronica, " and estcad.cad_falta_cronica = 1 ", " and estcad.cad_falta_cronica = 0 ");
    if (f.RepresentanteLaboratorio != 0) {
        w += L(" and estcad.cad_representante_laboratorio = :cad_representante_laboratorio  ");
        v.inteiro(QStringLiteral("cad_representante_laboratorio"), f.RepresentanteLaboratorio);
    }
    w += triEstado(f.ValorReferencia, " and estcadf_popular.cad_vlr_referencia <> 0 ",
                   " and estcadf_popular.cad_vlr_referencia = 0 ");
    w += triEstado(f.QtdePedidoBase, " and estcad1.cad_qtde_ped_base <> 0 ",
                   " and estcad1.cad_qtde_ped_base = 0 ");
    // The price list and the logged branch are integers written in with QString::number. estlst is
    // joined only when ListaPreco is not zero.
    if (f.ListaPreco != 0)
        w += L(" and estlst.lst_lista = ") + QString::number(f.ListaPreco) + L(" and estlst.lst_fg =  ") +
             QString::number(filial);
    // Each aliquot filter applies only when positive and matches the taxation row's value exactly.
    if (f.AliqICMS > Currency()) {
        w += L(" and trib_aliq_icms = :trib_aliq_icms");
        v.decimal(QStringLiteral("trib_aliq_icms"), f.AliqICMS, 4);
    }
    if (f.AliqISS > Currency()) {
        w += L(" and trib_aliq_iss = :trib_aliq_iss");
        v.decimal(QStringLiteral("trib_aliq_iss"), f.AliqISS, 4);
    }
    // Taxation types are a bit set of elements 0 to 8: 3 gives in (0,1).
    if (f.TiposTributacao != 0)
        w += L(" and trib_tipo_tributacao in (") + Elementos(f.TiposTributacao, 8) + L(")");
    v.texto(QStringLiteral("vazio"), QString());
    // Gives one row per branch and product, folding the repeats made by the lot and filtering
    // joins.
    const QString agrupa = L(" group by estcad1.cad_fg , estcad.cad_codigo");
    // OrdenarPorFilial puts the branch before the ordering's columns. An ordering with no columns
    // (5 to 7, or past the table) sorts by branch and code alone.
    const QString colunas = colunasOrdenacaoLista(f.Ordenacao);
    // Every ordering ends with branch and code, so that pages never overlap nor skip a product.
    const QString ordem = colunas.isEmpty()
                              ? L(" order by estcad1.cad_fg, estcad.cad_codigo")
                              : L(" order by ") + (f.OrdenarPorFilial ? L(" estcad1.cad_fg, ") : QString()) +
                                    colunas + L(", estcad1.cad_fg, estcad.cad_codigo");
    // Unpaged: all rows come from one statement.
    if (!f.Paginar) return s + w + agrupa + ordem;
    // A limit of "0" or empty gives "", which chooses pages of 1500 rows starting at
    // `deslocamento`; for example, 3000 reads rows 3001 to 4500.
    const QString l = limite(f.Limite, QString());
    // Without a limit the whole list is read in pages of 1500 rows, each by the statement itself.
    if (l.isEmpty())
        return s + w + agrupa + ordem + L(" limit ") + QString::number(deslocamento) + L(",1500");
    // A first page is chosen on the branch rows and the joins that filter or order them; the
    // other joins and the columns are then read for the rows of that page only, by the same
    // statement restricted to them.
    const QString criterios = w + ordem;
    // The key subquery selects only branch and code, plus ncm_ordem for orderings 8 and 9, whose
    // order by names it.
    QString chaves = L("select estcad1.cad_fg, estcad.cad_codigo");
    if (f.Ordenacao == 8 || f.Ordenacao == 9) chaves += colunaNcmOrdem();
    chaves += L(" ") + de;
    // The taxation, lot and price joins enter the key subquery only when the conditions or the
    // ordering mention their columns, found by searching the text. The filtering joins always
    // enter, since they change which rows exist.
    if (criterios.contains(L("trib_"))) chaves += trib;
    chaves += filtros;
    if (criterios.contains(L("estlot."))) chaves += lote;
    chaves += filtros2;
    if (criterios.contains(L("estcadbrix_")) || criterios.contains(L("estcadf_popular."))) chaves += precos;
    chaves += w + agrupa + ordem + L(" limit ") + l;
    // The outer statement repeats the conditions, restricts rows to the page's (branch, code)
    // pairs, then groups, orders and limits again.
    return s + w +
           L(" and (estcad1.cad_fg, estcad.cad_codigo) in (select pagina.cad_fg, pagina.cad_codigo from (") +
           chaves + L(") pagina)") + agrupa + ordem + L(" limit ") + l;
}

}  // namespace SQL_View_Produtos
