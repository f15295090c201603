// The detail panel of the product search and the lot expiries that it and the list read.
#include <QFrame>
#include <QGridLayout>
#include <QLabel>

#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Mensagem.h"
#include "framework/uClass_Base.h"
#include "platform/host/dk_cmyf.h"
#include "products/ConsultaProdutosLista.h"
#include "products/uClass_Lote.h"
#include "products/uClass_TipoProduto.h"
#include "products/ui/uForm_Class_Produtos_p.h"

using namespace ConsultaProdutos;

namespace {

using PDetalhe = ParametroHost;

// Caption and value label of each detail, in three columns of ten.
const std::vector<std::pair<const char*, const char*>> kItensDetalhe = {
    {"Código de Barra:", "lblBarra"},
    {"Tipo Produto:", "lblTipoProduto"},
    {"Seção:", "lblPrateleira"},
    {"Tipo Tributacao:", "lblTributacao"},
    {"Un. Medida:", "lblUnidade"},
    {"Fração:", "lblFracao"},
    {"Última Compra:", "lblUltCompra"},
    {"Última Venda:", "lblUltVenda"},
    {"Último Fornecedor:", "lblUltForn"},
    {"Vencimento:", "lblVecto"},
    {"NCM:", "lblNCM"},
    {"CEST:", "lblCEST"},
    {"% Promoção:", "lblPromocao"},
    {"Preço Promoção:", "lblAvista"},
    {"% Vip I:", "lblVip1"},
    {"Preço Vip I:", "lblPrecoVip1"},
    {"% Vip II:", "lblVip2"},
    {"Preço Vip II:", "lblPrecoVip2"},
    {"% Cesta Básica:", "lblCesta"},
    {"Preço Cesta Básica:", "lblPrecoCesta"},
    {"% Tabloide Ventrio:", "lblTabloide"},
    {"Preço Tabloide Ventrio:", "lblPrecoTabloide"},
    {"% Lista de Preço Ventrio:", "lblLista"},
    {"Preço Lista Ventrio:", "lblPrecoLista"},
    {"Valor de Venda Ventrio:", "lblPMC"},
    {"Dólar:", "lblDolar"},
    {"Peso:", "lblPeso"},
    {"Guarani:", "lblGuarani"},
    {"Euro:", "lblEuro"},
    {"Id Patrimônio:", "lblIdPatrimonio"},
};

// Every value in the panel goes through this with two decimals; only the guarani price, formatted
// in Mostra_Moedas, uses none.
QString fmtDetalhe(Currency v) {
    return v.toString(2);
}

}  // namespace

// ---- lot expiries -------------------------------------------------------------------------------

TVencimentoProdutos::TVencimentoProdutos(const TReg_ParametrosModulo& parametros,
                                         const TParView_FiltroProdutos& filtro)
    : parametros_(parametros),
      filtro_(filtro),
      tipos_(std::make_unique<TClass_TipoProduto>(4)),
      lote_(std::make_unique<TClass_Lote>(4)) {}

// Defaulted here, where the includes fully declare the product-type and lot classes, so the owning
// pointers built in the constructor can destroy them.
TVencimentoProdutos::~TVencimentoProdutos() = default;

// Loads in two steps: the list of lot-controlled product types, then in one batch the lot expiries
// of the given codes. A failed type list shows a warning and returns false, and a status of kEof
// counts as an empty list. A failed batch only shows a titled warning and still returns true. Call
// it before VencimentoLote, isVencendoMes or isTipoListadoLote, which read what it keeps.
bool TVencimentoProdutos::Carrega(const QStringList& codigos) {
    QStringList tipos;
    QString status;
    tipos_->Get_Lista_TiposControleLote(tipos, false, status, QString(), false, false);
    if (!status.isEmpty() && status != Status::kEof) {
        Mensagem(0, status, ConsultaProdutosTela::kIconeAviso, 0);
        return false;
    }
    // Types 3 and 7 become ",3,7,", with a comma at both ends; no types leave an empty string.
    tiposLote_ = tipos.isEmpty() ? QString() : QLatin1Char(',') + tipos.join(QLatin1Char(',')) + u',';
    // The code list always starts with "-1," so it is never empty: codes 10 and 20 give
    // "-1,10,20". This batch uses the logged-in branch, while the per-product reads below use the
    // module's branch.
    lote_->Carrega_Lista_VctoAntigo_Batch(QString::number(ParametrosHost::FilialLogada()),
                                          QStringLiteral("-1,") + codigos.join(QLatin1Char(',')), status);
    if (!status.isEmpty())
        Mensagem_Titulo(status, ConsultaProdutosTela::kIconeAviso,
                        QStringLiteral("Carrega_Lista_VctoAntigo_Batch"));
    return true;
}

// Reads the product's entry from the batch loaded by Carrega at the module's branch, handing
// `padrao` to the lookup along with the code.
QString TVencimentoProdutos::VencimentoLote(const TParView_Reg_Produtos& r, const QString& padrao) const {
    QString texto;
    lote_->Get_VctoAntigo_Batch(parametros_.filial, r.Codigo, texto, padrao);
    return texto;
}

// With `usarLotes` the given text is replaced by the lot expiry before the month check. The
// reference date comes from H_D_S over the filter's table and the module's branch.
bool TVencimentoProdutos::isVencendoMes(const TParView_Reg_Produtos& r, const QString& texto,
                                        bool usarLotes) const {
    const QString t = usarLotes ? VencimentoLote(r, texto) : texto;
    return ConsultaProdutos::isVencendoMes(t, H_D_S(filtro_.Tabela, parametros_.filial, 2).date());
}

// Not const because it moves the shared type object to this product's type. Any lookup status
// makes the answer false, whatever the record's flag says.
bool TVencimentoProdutos::TipoControlaLote(const TParView_Reg_Produtos& r) {
    QString status;
    tipos_->Consultar(parametros_.filial, r.TipoProduto, status, true);
    TReg_ESTTDP tipo;
    tipos_->Get_Registro(tipo);
    return status.isEmpty() && tipo.ControlarLotes;
}

// The product's own lot flag is checked first; the type lookup runs only when that flag is false.
bool TVencimentoProdutos::ControlaLote(const TParView_Reg_Produtos& r) {
    return lote_->Retorna_ControlaLote(parametros_.filial, r.Codigo, r.TipoProduto) || TipoControlaLote(r);
}

// Reads the list kept by Carrega; before Carrega, or with no lot types, tiposLote_ is empty.
bool TVencimentoProdutos::isTipoListadoLote(const TParView_Reg_Produtos& r) const {
    return ConsultaProdutos::isTipoControlaLote(tiposLote_, r.TipoProduto);
}

// ---- the panel ----------------------------------------------------------------------------------

QFrame* TDetalheConsultaProdutos::Criar(QWidget* pai) {
    pnlConsulta = new QFrame(pai);
    pnlConsulta->setObjectName(QStringLiteral("pnlConsulta"));
    pnlConsulta->setFrameShape(QFrame::StyledPanel);
    auto* g = new QGridLayout(pnlConsulta);
    g->setVerticalSpacing(2);
    // Item i goes to row i % 10, caption column (i / 10) * 2 and value column one to its right.
    // For example, item 12, "% Promoção", lands in row 2 with its caption in column 2 and its
    // value in column 3. The thirty items fill columns 0 to 5.
    for (std::size_t i = 0; i < kItensDetalhe.size(); ++i) {
        const int linha = static_cast<int>(i % 10);
        const int coluna = static_cast<int>(i / 10) * 2;
        // The captions are named "cap_" plus the value's name. Both labels are then stored under
        // their object names, and Poe and Mostra_Linha find them by those names.
        auto* c = ConsultaProdutosTela::Rotulo(
            pnlConsulta, QStringLiteral("cap_") + QString::fromLatin1(kItensDetalhe[i].second),
            QString::fromUtf8(kItensDetalhe[i].first));
        auto* v = ConsultaProdutosTela::Rotulo(pnlConsulta, QString::fromLatin1(kItensDetalhe[i].second));
        v->setMinimumWidth(120);
        g->addWidget(c, linha, coluna, Qt::AlignRight);
        g->addWidget(v, linha, coluna + 1);
        rotulos_.insert(v->objectName(), v);
        rotulos_.insert(c->objectName(), c);
    }
    // Room goes to the values, so that a long type or supplier name shows whole.
    for (int coluna = 1; coluna < 6; coluna += 2) g->setColumnStretch(coluna, 1);
    return pnlConsulta;
}

// `nome` must be a name from kItensDetalhe, or one with the "cap_" prefix.
void TDetalheConsultaProdutos::Poe(const char* nome, const QString& texto) {
    rotulos_.value(QString::fromLatin1(nome))->setText(texto);
}

// A value and its caption.
void TDetalheConsultaProdutos::Mostra_Linha(const char* nome, bool visivel) {
    rotulos_.value(QString::fromLatin1(nome))->setVisible(visivel);
    rotulos_.value(QStringLiteral("cap_") + QString::fromLatin1(nome))->setVisible(visivel);
}

void TDetalheConsultaProdutos::Ajusta_Visibilidade(const Direitos& direitos) {
    // The dollar, peso, guarani and euro rows all show or hide together, by the dollar quote
    // parameter alone.
    const bool moedas = ParametrosHost::Inteiro(PDetalhe::CotacaoDolar) != 0;
    for (const char* n : {"lblDolar", "lblPeso", "lblGuarani", "lblEuro"}) Mostra_Linha(n, moedas);
    // The asset id row starts hidden; Patrimonio shows it later.
    for (const char* n : {"lblIdPatrimonio", "cap_lblIdPatrimonio"})
        rotulos_.value(QString::fromLatin1(n))->hide();
    Visibilidade_Precos(direitos);
}

void TDetalheConsultaProdutos::Patrimonio(bool visivel) {
    Mostra_Linha("lblIdPatrimonio", visivel);
}

// The special prices by the user's rights; a store without the extras shows none of them.
void TDetalheConsultaProdutos::Visibilidade_Precos(const Direitos& direitos) {
    // With discounts visible and the extras on, the promotion, VIP and basic-basket rows show, and
    // the promotion and VIP prices also need VerPrecos. With the extras off, only the promotion
    // percentage can show. Mostra_Promocao later sets the promotion rows again for each product.
    const bool descontos = direitos.VerDescontos();
    const bool semExtras = ParametrosHost::Ligado(PDetalhe::ConsultaSemExtras);
    Mostra_Linha("lblPromocao", descontos);
    for (const char* n : {"lblVip1", "lblVip2", "lblCesta", "lblPrecoCesta"})
        Mostra_Linha(n, descontos && !semExtras);
    for (const char* n : {"lblAvista", "lblPrecoVip1", "lblPrecoVip2"})
        Mostra_Linha(n, descontos && direitos.VerPrecos() && !semExtras);
    for (const char* n : {"lblTabloide", "lblPrecoTabloide", "lblLista", "lblPrecoLista", "lblPMC"})
        Mostra_Linha(n, !semExtras);
    // Without the extras no price stands out until a product is detailed.
    if (semExtras)
        for (const char* n :
             {"lblTabloide", "lblPrecoTabloide", "lblLista", "lblPrecoLista", "lblAvista", "lblPromocao"})
            rotulos_.value(QString::fromLatin1(n))->setStyleSheet(QString());
}

// Destaca_MenorPreco has to run after Mostra_Promocao and Mostra_Especiais, because it compares
// the texts those two have just written.
void TDetalheConsultaProdutos::Mostra(const TParView_Reg_Produtos& r, const Direitos& direitos,
                                      bool ocultarDigitos) {
    Poe("lblTipoProduto", r.NomeTipo);
    Poe("lblBarra", ocultarDigitos ? Oculta_UltDigitos(r.CodBarra) : r.CodBarra);
    Mostra_Promocao(r, direitos);
    Mostra_Especiais(r, direitos.VerPrecos());
    Destaca_MenorPreco();
    Mostra_Cadastro(r);
    Mostra_Moedas(r);
    Poe("lblIdPatrimonio", r.IdPatrimonio);
}

void TDetalheConsultaProdutos::Mostra_Promocao(const TParView_Reg_Produtos& r, const Direitos& direitos) {
    // A rule of 10 with no minimum shows "10" with two decimals and "%". With a minimum of 5 it
    // shows the range from 5 to 10. A zero rule empties both the percentage and the price.
    const Currency perc = PercentualRegra(r.RegraPromocao);
    const Currency minimo = PercentualRegra(r.RegraPromocaoDesctoMinimo);
    Poe("lblPromocao", perc.isZero()     ? QString()
                       : minimo.isZero() ? fmtDetalhe(perc) + QLatin1Char('%')
                                         : fmtDetalhe(minimo) + QStringLiteral("% à ") + fmtDetalhe(perc) +
                                               QLatin1Char('%'));
    Poe("lblAvista", perc.isZero() ? QString() : fmtDetalhe(MenosPercentual(r.PConsumo, perc)));
    // Only a product on promotion shows its promotion and, to who sees prices, its price.
    const bool promocao = !perc.isZero() && direitos.VerDescontos();
    // Only the value label is switched here; its caption keeps the state Visibilidade_Precos gave
    // it.
    rotulos_.value(QStringLiteral("lblPromocao"))->setVisible(promocao);
    Mostra_Linha("lblAvista", promocao && direitos.VerPrecos());
}

void TDetalheConsultaProdutos::Mostra_Especiais(const TParView_Reg_Produtos& r, bool precos) {
    // Both the percentage and the price of a VIP level go empty when the user cannot see prices or
    // the level's percentage is zero.
    const auto vip = [&](const char* p, const char* v, Currency pc) {
        Poe(p, precos && !pc.isZero() ? fmtDetalhe(pc) + QLatin1Char('%') : QString());
        Poe(v, precos && !pc.isZero() ? fmtDetalhe(MenosPercentual(r.PConsumo, pc)) : QString());
    };
    vip("lblVip1", "lblPrecoVip1", r.PercDescVip1);
    vip("lblVip2", "lblPrecoVip2", r.PercDescVip2);
    Poe("lblCesta", precos && !r.PercDescBasica.isZero() ? fmtDetalhe(r.PercDescBasica) : QString());
    Poe("lblPrecoCesta", precos && !r.PercDescBasica.isZero()
                             ? fmtDetalhe(MenosPercentual(r.PConsumo, r.PercDescBasica))
                             : QString());
    // These three prices show only when they are above zero.
    Poe("lblPrecoTabloide", r.PrecoTabloide > Currency() ? fmtDetalhe(r.PrecoTabloide) : QString());
    Poe("lblPrecoLista", r.PrecoLista > Currency() ? fmtDetalhe(r.PrecoLista) : QString());
    Poe("lblPMC", r.PMC > Currency() ? fmtDetalhe(r.PMC) : QString());
    // A zero consumer price or maximum price leaves the percentage empty.
    const Currency cem = Currency::fromInteger(100);
    if (r.PrecoTabloide.isZero() || r.PConsumo.isZero())
        Poe("lblTabloide", QString());
    else {
        // The discount against the consumer price is 100 minus the tabloid price as a percentage
        // of it. For example, consumer 50 and tabloid 40 give 100 − 80 = 20%. A tabloid price
        // above the consumer price shows "-".
        const Currency t = cem - r.PrecoTabloide * cem / r.PConsumo;
        Poe("lblTabloide", t < Currency() ? QStringLiteral("-") : fmtDetalhe(t) + QLatin1Char('%'));
    }
    // List price against the maximum price: maximum 80 and list 60 give 100 − 75 = 25%. No check
    // for a negative result is made here.
    Poe("lblLista", r.PrecoLista.isZero() || r.PMC.isZero()
                        ? QString()
                        : fmtDetalhe(cem - r.PrecoLista * cem / r.PMC) + QLatin1Char('%'));
}

// The lowest special price and its percentage stand out.
void TDetalheConsultaProdutos::Destaca_MenorPreco() {
    // Each pair holds a price label and its percentage label. The prices are collected in this
    // pair order, so the index MenorPreco returns picks the pair to highlight.
    const std::vector<std::pair<const char*, const char*>> pares = {
        {"lblPrecoTabloide", "lblTabloide"}, {"lblPrecoLista", "lblLista"}, {"lblAvista", "lblPromocao"},
        {"lblPrecoCesta", "lblCesta"},       {"lblPrecoVip1", "lblVip1"},   {"lblPrecoVip2", "lblVip2"}};
    QStringList valores;
    for (const auto& [preco, percentual] : pares) {
        valores << rotulos_.value(QString::fromLatin1(preco))->text();
        // All six pairs lose their highlight first, so that a highlight from the row detailed
        // before does not stay.
        for (const char* n : {preco, percentual})
            rotulos_.value(QString::fromLatin1(n))->setStyleSheet(QString());
    }
    const int menor = MenorPreco(valores);
    // A negative index leaves every price unhighlighted.
    if (menor >= 0)
        for (const char* n :
             {pares[static_cast<std::size_t>(menor)].first, pares[static_cast<std::size_t>(menor)].second})
            rotulos_.value(QString::fromLatin1(n))
                ->setStyleSheet(QStringLiteral("color: blue; font-weight: bold"));
}

void TDetalheConsultaProdutos::Mostra_Cadastro(const TParView_Reg_Produtos& r) {
    Poe("lblTributacao", TextoTributacao(r));
    Poe("lblUnidade", r.Unimed);
    Poe("lblPrateleira", r.Prateleira);
    Poe("lblUltCompra", r.DtUltCpr);
    Poe("lblUltVenda", r.DtUltVda);
    Poe("lblFracao", r.QtdeCaixaTexto);
    // For a lot-controlled product, the lot expiry replaces the product's date. If that text has
    // no digits, the product's own date is used again.
    QString vencimento = r.DataVecto;
    if (vencimentos_.ControlaLote(r)) {
        vencimento = vencimentos_.VencimentoLote(r, r.DataVecto);
        if (Filtra_Numeros(vencimento).isEmpty()) vencimento = r.DataVecto;
    }
    Poe("lblVecto", vencimento);
    // The expiry turns red only when there is stock. The month check uses the lot text only when
    // the product's type is in the list loaded by Carrega, not when ControlaLote holds, so the
    // date shown and the date checked can differ.
    const bool vence =
        r.Estoque != 0 && vencimentos_.isVencendoMes(r, r.DataVecto, vencimentos_.isTipoListadoLote(r));
    for (const char* n : {"lblVecto", "cap_lblVecto"})
        rotulos_.value(QString::fromLatin1(n))
            ->setStyleSheet(vence ? QStringLiteral("color: red") : QString());
    Poe("lblNCM", r.NCM);
    Poe("lblCEST", r.CEST);
    // The supplier name is cut to 18 characters.
    Poe("lblUltForn", r.UltFornecedor.left(18));
}

void TDetalheConsultaProdutos::Mostra_Moedas(const TParView_Reg_Produtos& r) {
    // Every currency row needs both a nonzero consumer price and a nonzero dollar quote; otherwise
    // all four show "0". The peso and euro use their own quotes but are still gated by the dollar
    // one.
    const Currency dolar = Currency::fromDbText(ParametrosHost::Texto(PDetalhe::CotacaoDolar));
    const bool converte = !r.PConsumo.isZero() && !dolar.isZero();
    const auto cotacao = [](PDetalhe p) { return Currency::fromDbText(ParametrosHost::Texto(p)); };
    Poe("lblDolar", converte ? fmtDetalhe(Converte_Moeda(r.PConsumo, dolar)) : QStringLiteral("0"));
    Poe("lblPeso", converte ? fmtDetalhe(Converte_Moeda(r.PConsumo, cotacao(PDetalhe::CotacaoPeso)))
                            : QStringLiteral("0"));
    Poe("lblEuro", converte ? fmtDetalhe(Converte_Moeda(r.PConsumo, cotacao(PDetalhe::CotacaoEuro)))
                            : QStringLiteral("0"));
    // The guarani price is the consumer price times its quote, with no decimals: 10 at a quote of
    // 1500 shows 15000.
    Poe("lblGuarani",
        converte ? (r.PConsumo * cotacao(PDetalhe::CotacaoGuarani)).toString(0) : QStringLiteral("0"));
}
