/*
 * Window-free rules of the product search screen. Direitos::Le reads the rights, and MontaFiltro
 * turns the caller's filter, those rights and a Pedido into the filter of one run. Colunas picks
 * the caption list that Celulas and ChaveOrdenacao then match by caption text, so a caption
 * renamed in one of them must be renamed in all three. PercentualRegra, MenosPercentual and
 * PrecoRegra do the promotion-rule arithmetic for the cells and the row pictures. The rest are
 * small helpers for the detail panel, the selection check and the Somente Mix setting of
 * tov498.ini.
 */
#include "products/ConsultaProdutosRegras.h"

#include <QDir>
#include <QRegularExpression>

#include "framework/IniFile.h"
#include "framework/LeituraCampos.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Texto.h"
#include "masterdata/uClass_DesdobraDesconto.h"
#include "platform/host/dk_cmyf.h"

namespace ConsultaProdutos {

namespace {

using P = ParametroHost;

// An empty text counts as digits only, so in MontaFiltro an empty search sets an empty bar code
// and clears the description.
bool soDigitos(const QString& t) {
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

QString dinheiro(Currency v) {
    return v.toString(2);
}

// One piece of a rule: its percentage when it decodes, with the decoder's status.
Currency percentualPeca(const QString& peca, QString& status) {
    TClass_DesdobraDesconto d;
    TReg_DesdobraDesconto r;
    // The percentage is returned even when decoding fails, so callers must check the status first.
    d.Decode_Desconto(peca, r, status);
    return r.Percentual;
}

}  // namespace

Direitos Direitos::Le(const TParView_FiltroProdutos& filtro) {
    TReg_Acesso acesso{};
    Get_Acesso(acesso, 1, QStringLiteral("tov498"), 1);
    Direitos r;
    // Selection is restricted only when the caller asks for it and the host does not free it.
    r.d[0] = !filtro.RestringirPorDireitos || ParametrosHost::Ligado(P::ConsultaSelecaoLivre);
    r.d[1] = ParametrosHost::Ligado(P::ConsultaQuantidade);
    r.d[2] = ParametrosHost::Ligado(P::ConsultaDireito2);
    r.d[3] = ParametrosHost::Ligado(P::ConsultaComissoes);
    r.d[4] = ParametrosHost::Ligado(P::ConsultaPreVenda);
    // Rights 5 to 7 come from flags 18, 20 and 0 of the access record, not from host parameters.
    r.d[5] = acesso.flags[18];
    r.d[6] = acesso.flags[20];
    r.d[7] = acesso.flags[0];
    return r;
}

QString TextoRegistroMS(const QString& texto) {
    QString d = Filtra_Numeros(texto);
    while (d.startsWith(QLatin1Char('0'))) d.remove(0, 1);
    return d;
}

TParView_FiltroProdutos MontaFiltro(const TParView_FiltroProdutos& doChamador, const Direitos& direitos,
                                    const Pedido& p, bool& lista, bool& parar) {
    // Fields not set below keep the caller's values.
    TParView_FiltroProdutos f = doChamador;
    parar = false;
    // Filiais is overridden only when the parameter branch differs from the logged-in branch.
    if (p.filialParametros != ParametrosHost::Inteiro(P::FilialLogada))
        f.Filiais = QString::number(p.filialParametros);
    // Use-and-consumption and fixed-asset types stay out of the ordinary pages.
    if (p.modoInvocacao1) {
        f.TiposProduto = p.tiposGrupos;
    } else {
        QStringList t;
        if (!p.tiposUsoConsumo.isEmpty()) t << p.tiposUsoConsumo;
        if (!p.tiposImobilizado.isEmpty()) t << p.tiposImobilizado;
        f.TiposProduto = t.join(QLatin1Char(','));
    }
    // These three fields are reset on every run; the page cases below may change them.
    f.Situacao = TriEstado::Sem;
    f.ExcluirTipos = true;
    f.ModoPatrimonio = false;
    switch (p.pagina) {
        case PagInativo:
            f.Situacao = TriEstado::Com;
            // Without fixed-asset access only the fixed-asset types stay excluded, so
            // use-and-consumption types show among the inactive products.
            if (!p.acessoImobilizado) f.TiposProduto = p.tiposImobilizado;
            break;
        case PagPrincipal:
            // An empty list keeps the caller's Codigos.
            if (!p.principais.isEmpty()) f.Codigos = p.principais;
            break;
        case PagFornecedor:
            f.Fornecedor = p.codigoFornecedor.trimmed();
            break;
        case PagUsoConsumo:
        case PagImobilizado:
            // These pages include only their own types, because ExcluirTipos is false; an empty
            // list sets parar instead of running a search.
            f.TiposProduto = p.pagina == PagUsoConsumo ? p.tiposUsoConsumo : p.tiposImobilizado;
            f.ExcluirTipos = false;
            if (f.TiposProduto.isEmpty()) parar = true;
            if (p.pagina == PagImobilizado) {
                f.ModoPatrimonio = true;
                // Setting 0 here also keeps `lista` false on this page, since that check looks for
                // TipoEstoque == 1.
                f.TipoEstoque = 0;
            }
            if (p.inativosMarcado) f.Situacao = TriEstado::Com;
            break;
        case PagAlerta:
            f.Mensagens = 0;
            break;
        case PagSecao:
            f.Prateleira = p.codigoSecao.trimmed();
            break;
        default:
            break;
    }
    QString texto = p.texto;
    if (p.pagina == PagRegistroMS) texto = TextoRegistroMS(texto);
    QString apresentacao;
    // Splits at the first dot: "dipirona.500 mg" searches the description "dipirona" with the
    // presentation "500 mg".
    const qsizetype ponto = texto.indexOf(QLatin1Char('.'));
    if (ponto >= 0) {
        apresentacao = texto.mid(ponto + 1).trimmed();
        texto = texto.left(ponto);
    }
    if (p.pagina == PagRegistroMS) {
        f.RegistroMSTexto = texto;
        f.Descricao.clear();
        f.Apresentacao.clear();
    } else {
        f.RegistroMSTexto.clear();
        f.Descricao = texto;
        f.Apresentacao = apresentacao;
        // A text made only of digits is a bar-code search: "7891" sets CodBarra and clears both
        // text fields.
        if (soDigitos(texto)) {
            f.Descricao.clear();
            f.Apresentacao.clear();
            f.CodBarra = texto;
        }
    }
    f.Mix = p.somenteMix ? TriEstado::Com : TriEstado::Todos;
    // Compact mode or right 7 fixes the limit at "40"; otherwise the choice in the row-limit box
    // is used.
    f.Limite = (p.compacto || direitos.SemLimiteLinhas()) ? QStringLiteral("40") : p.limiteEscolhido;
    // TipoEstoque may still be 1 from the caller's filter on every page except the fixed-asset
    // one, which sets it to 0.
    lista =
        f.TipoEstoque == 1 || p.pagina == PagFornecedor || p.pagina == PagRegistroMS || p.pagina == PagSecao;
    return f;
}

QStringList Colunas(const TParView_FiltroProdutos& f, const Direitos& dir, bool p213, bool p224) {
    // The first caption is empty, and the fifth is also empty when p213 is off; both give empty
    // cells in Celulas.
    QStringList c = {QString(),
                     QStringLiteral("Descrição"),
                     QStringLiteral("Apresentação"),
                     QStringLiteral("Laboratório"),
                     p213 ? QStringLiteral("Alternat.") : QString(),
                     QStringLiteral("Custo"),
                     QStringLiteral("Ult Cpr"),
                     QStringLiteral("%Marg"),
                     QStringLiteral("%Desc"),
                     QStringLiteral("Preço"),
                     QStringLiteral("Estoque"),
                     QStringLiteral("PBM"),
                     QStringLiteral("A Vista"),
                     QStringLiteral("Com Prd"),
                     QStringLiteral("Com N2"),
                     QStringLiteral("Com N3"),
                     QStringLiteral("Com N4"),
                     QStringLiteral("Sazonalidade"),
                     QStringLiteral("Mix")};
    // removeOne drops only the first matching caption; asking a second time, as happens for
    // "%Desc", does nothing once it is gone.
    const auto tira = [&](const char* nome, bool condicao) {
        if (condicao) c.removeOne(QString::fromUtf8(nome));
    };
    tira("Custo", !f.MostrarCusto);
    tira("Ult Cpr", !f.MostrarUltCompra);
    tira("%Desc", f.RegraPromocao == TriEstado::Sem);
    tira("%Marg", !f.MostrarMargem);
    const bool aVista = f.MostrarPrecoAVista && dir.VerPrecos() && !p224;
    tira("A Vista", !aVista);
    // p224 removes the four commission columns, the seasonality and the mix, whatever the rights.
    for (const char* n : {"Com Prd", "Com N2", "Com N3", "Com N4"}) tira(n, !dir.VerComissoes() || p224);
    tira("%Desc", !dir.VerDescontos());
    tira("Preço", !dir.VerPrecos());
    tira("Sazonalidade", p224);
    tira("Mix", p224);
    return c;
}

Currency PercentualRegra(const QString& regra) {
    if (regra.trimmed().isEmpty()) return {};
    TClass_DesdobraDesconto d;
    TReg_DesdobraDesconto r;
    QString status;
    d.Decode_Desconto(regra, r, status);
    // Only a rule that decodes with no status and a quantity of 1 yields a percentage; any other
    // rule gives 0.
    return status.isEmpty() && r.Quantidade == 1 ? r.Percentual : Currency();
}

Currency MenosPercentual(Currency preco, Currency percentual) {
    // 20.00 at 10 gives 20.00 - 2.00 = 18.00.
    return preco - preco * percentual / Currency::fromInteger(100);
}

Currency PrecoRegra(const QString& regra, Currency preco) {
    const QString t = regra.trimmed();
    Currency ultimo;
    // The rule is cut into 10-character pieces; blank pieces are skipped, and any piece that fails
    // to decode makes the whole result 0.
    for (qsizetype i = 0; i < t.size(); i += 10) {
        const QString peca = t.mid(i, 10);
        if (peca.trimmed().isEmpty()) continue;
        QString status;
        const Currency perc = percentualPeca(peca, status);
        if (!status.isEmpty()) return {};
        // Each piece is applied to the original price, not to the previous result, and only the
        // last result is kept: pieces of 10% and 20% on 50.00 give 40.00.
        ultimo = MenosPercentual(preco, perc);
    }
    return ultimo;
}

// Values other than 1 and 2, including 0, read "Anual".
QString NomeSazonalidade(std::uint8_t s) {
    switch (s) {
        case 1:
            return QStringLiteral("Verão");
        case 2:
            return QStringLiteral("Inverno");
        default:
            return QStringLiteral("Anual");
    }
}

QString CelulaEstoque(std::int32_t estoque, std::int32_t reservado, bool verQuantidade) {
    const std::int32_t d = estoque - reservado;
    if (d == 0) return {};
    if (!verQuantidade) return d < 0 ? QStringLiteral("-") : QStringLiteral("+");
    // Stock 5 with 8 reserved gives "3-" and stock 9 with 5 reserved gives "4 "; without the
    // quantity right only the sign is shown, and equal values give an empty cell.
    return d < 0 ? QString::number(-d) + QLatin1Char('-') : QString::number(d) + QLatin1Char(' ');
}

QStringList Celulas(const TParView_Reg_Produtos& r, const QStringList& colunas, const Direitos& dir,
                    std::int32_t reservado) {
    // Read once per row: "%Desc" shows this percentage and "A Vista" takes it off the price, so
    // 20.00 at 10 gives 18.00.
    const Currency perc = PercentualRegra(r.RegraPromocao);
    QStringList l;
    // Every caption gets exactly one cell, and an unknown caption gets an empty one, so the cells
    // line up with colunas.
    for (const QString& c : colunas) {
        if (c.isEmpty())
            l << QString();
        else if (c == QStringLiteral("Descrição"))
            l << r.Descricao;
        else if (c == QStringLiteral("Apresentação"))
            l << r.Apresentacao;
        else if (c == QStringLiteral("Laboratório"))
            l << r.NomeLab;
        else if (c == QStringLiteral("Alternat."))
            l << r.IconeSimilar;
        else if (c == QStringLiteral("Custo"))
            l << dinheiro(r.PCusto);
        else if (c == QStringLiteral("Ult Cpr"))
            l << (r.UltPCompra.isZero() ? QString() : dinheiro(r.UltPCompra));
        else if (c == QStringLiteral("%Marg"))
            l << dinheiro(r.PercLucro);
        else if (c == QStringLiteral("%Desc"))
            l << (perc.isZero() ? QString() : dinheiro(perc));
        else if (c == QStringLiteral("Preço"))
            l << dinheiro(r.PConsumo);
        else if (c == QStringLiteral("Estoque"))
            l << CelulaEstoque(r.Estoque, reservado, dir.VerQuantidade());
        else if (c == QStringLiteral("PBM"))
            l << (r.PBM ? QStringLiteral("SIM") : QStringLiteral("NÃO"));
        else if (c == QStringLiteral("A Vista"))
            l << (r.PConsumo.isZero()
                      ? QString()
                      : dinheiro(r.PConsumo - r.PConsumo * perc / Currency::fromInteger(100)));
        else if (c == QStringLiteral("Com Prd"))
            l << dinheiro(r.Comissao1) + QLatin1Char('%');
        else if (c == QStringLiteral("Com N2"))
            l << dinheiro(r.Comissao2) + QLatin1Char('%');
        else if (c == QStringLiteral("Com N3"))
            l << dinheiro(r.Comissao3) + QLatin1Char('%');
        else if (c == QStringLiteral("Com N4"))
            l << dinheiro(r.Comissao4) + QLatin1Char('%');
        else if (c == QStringLiteral("Sazonalidade"))
            l << NomeSazonalidade(r.Sazonalidade);
        else if (c == QStringLiteral("Mix"))
            l << (r.Mix ? QStringLiteral("SIM") : QStringLiteral("NÃO"));
        else
            l << QString();
    }
    return l;
}

QString ChaveOrdenacao(const QString& coluna, const QString& celula) {
    static const QStringList dinheiros = {QStringLiteral("Custo"),   QStringLiteral("Ult Cpr"),
                                          QStringLiteral("Preço"),   QStringLiteral("A Vista"),
                                          QStringLiteral("%Marg"),   QStringLiteral("%Desc"),
                                          QStringLiteral("Com Prd"), QStringLiteral("Com N2"),
                                          QStringLiteral("Com N3"),  QStringLiteral("Com N4")};
    // Stock cells "3-" and "4 " become -3 and 4, are offset by 10000 to 9997 and 10004 and go
    // through Alinha_Str at width 8, so shortfalls sort below surpluses.
    if (coluna == QStringLiteral("Estoque")) {
        const QString t = celula.trimmed();
        std::int64_t v = 0;
        if (t.contains(QLatin1Char('-')))
            v = -Filtra_Numeros(t).toLongLong();
        else if (!t.isEmpty())
            v = t.toLongLong();
        return Alinha_Str(QString::number(v + 10000), 8, false);
    }
    if (dinheiros.contains(coluna)) {
        QString t = celula.trimmed();
        t.remove(QLatin1Char('%'));
        const auto v = Currency::parse(t);
        // An unreadable cell, blank or not, keys as an unpadded "0".
        if (!v) return QStringLiteral("0");
        // Fixed width so that texts compare as numbers.
        return Alinha_Str(v->toString(2), 12, false);
    }
    return celula;
}

QString Oculta_UltDigitos(const QString& codBarra) {
    // "12345678" becomes "123456**"; codes of six characters or fewer are returned unchanged.
    return codBarra.size() > 6 ? codBarra.left(codBarra.size() - 2) + QStringLiteral("**") : codBarra;
}

int MenorPreco(const QStringList& precos) {
    int menor = -1;
    Currency valor;
    bool empate = false;
    for (int i = 0; i < precos.size(); ++i) {
        const auto v = Currency::parse(precos[i].trimmed());
        // Texts that do not parse and prices of 0 or less are skipped.
        if (!v || *v <= Currency()) continue;
        // A new lowest price clears an earlier tie: 5, 3, 3 gives -1, while 3, 3, 2 gives 2.
        if (menor < 0 || *v < valor) {
            menor = i;
            valor = *v;
            empate = false;
        } else if (*v == valor) {
            empate = true;
        }
    }
    return empate ? -1 : menor;
}

QString TextoTributacao(const TParView_Reg_Produtos& r) {
    static const char* const nomes[] = {"Tributado",     "Substituição",      "Isento",
                                        "Não Tributado", "Serviços",          "Outros",
                                        "Suspenso",      "Diferimento Total", "Isenção Parcial"};
    if (r.TipoTributacao < 0 || r.TipoTributacao > 8) return QStringLiteral("Sem tributação cadastrada");
    QString t = QString::fromUtf8(nomes[r.TipoTributacao]);
    // Type 4 shows a positive ISS rate; when that rate is 0, or for any other type, a positive
    // ICMS rate is shown instead.
    if (r.TipoTributacao == 4 && r.AliqISS > Currency())
        t += QStringLiteral(", %ISS, ") + dinheiro(r.AliqISS) + QLatin1Char('%');
    else if (r.AliqICMS > Currency())
        t += QStringLiteral(", %ICMS, ") + dinheiro(r.AliqICMS) + QLatin1Char('%');
    return t;
}

bool PodeEscolher(const TParView_Reg_Produtos& r, const QString& texto, const QStringList& vinculadas,
                  const QStringList& barrasJanela, bool selecaoLivre, bool liberado) {
    // The checks run in order, and the first one that holds allows the choice.
    if (selecaoLivre || liberado) return true;
    const QString codigo = QString::number(r.Codigo);
    if (codigo == r.CodBarra) return true;
    if (!texto.isEmpty() && soDigitos(texto) && texto == r.CodBarra) return true;
    // The linked bar codes are joined with "|" and searched as a substring, so part of a code, or
    // a text spanning two codes, also matches.
    if (!texto.isEmpty() && vinculadas.join(QLatin1Char('|')).contains(texto)) return true;
    int indice = -1;
    // Otherwise the choice is allowed only when the product code is found in the window's bar-code
    // list.
    return Localiza_NaLista(barrasJanela, codigo, indice);
}

bool isProdutoProcurado(const TParView_Reg_Produtos& r, const QString& texto, const QStringList& vinculadas) {
    if (texto.isEmpty()) return false;
    // The bar code and the description must equal the text exactly, while linked bar codes match
    // as a substring.
    return texto == r.CodBarra || texto == r.Descricao || vinculadas.join(QLatin1Char('|')).contains(texto);
}

bool Le_SomenteMix() {
    const TIniFile ini(QDir(Host_PastaPrograma()).filePath(QStringLiteral("tov498.ini")));
    // A missing key, or any value other than "SIM" in any case, reads as false; the writer stores
    // "SIM" or "NAO".
    return ini.ReadString(QStringLiteral("Somente Mix"), QStringLiteral("Marcado"), QString()).toUpper() ==
           QStringLiteral("SIM");
}

void Grava_SomenteMix(bool marcado) {
    TIniFile ini(QDir(Host_PastaPrograma()).filePath(QStringLiteral("tov498.ini")));
    ini.WriteString(QStringLiteral("Somente Mix"), QStringLiteral("Marcado"),
                    marcado ? QStringLiteral("SIM") : QStringLiteral("NAO"));
}

Currency PrecoAproximadoPBM(Currency preco, const QString& desconto) {
    const auto d = Currency::parse(desconto.trimmed());
    // A discount that does not parse, or is not above 0, leaves the price unchanged; a discount
    // reading 10 on 30.00 gives 27.00.
    return d && *d > Currency() ? MenosPercentual(preco, *d) : preco;
}

}  // namespace ConsultaProdutos
