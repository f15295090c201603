// Lot pages (options 10 and 16) of the complementary-information dialog.
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include "controls/ui/uFormInputBox.h"
#include "framework/DateUtil.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL_Mensagem.h"
#include "framework/uClass_Autorizacao.h"
#include "framework/uClass_Base.h"
#include "payments/ui/uDesdobraAux.h"
#include "payments/ui/uDesdobraAux_p.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_Lote.h"

namespace {

enum ColunaLote { cLote = 0, cVcto = 1, cQtde = 2, cFabr = 3 };
enum ColunaMult { mLote = 0, mVcto = 1, mQtdeLote = 2, mQtdeSaida = 3, mRegMS = 4, mFabr = 5 };

QString MesAno(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("MM/yyyy")) : QString();
}

// "01/" and the month and year of a "mm/yyyy" column: the first day of that month.
QDate PrimeiroDia(const QString& mesAno) {
    return QDate::fromString(QStringLiteral("01/") + mesAno.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

// The output-quantity column bold on silver, the other columns normal on white.
class DelegateMultLote : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void initStyleOption(QStyleOptionViewItem* opt, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(opt, index);
        const bool saida = index.column() == mQtdeSaida;
        opt->font.setBold(saida);
        opt->backgroundBrush = QBrush(saida ? QColor(0xC0, 0xC0, 0xC0) : QColor(Qt::white));
    }
};

QTreeWidget* Lista(QWidget* pai, const char* nome, const QStringList& colunas, const QList<int>& larguras,
                   const QList<int>& aDireita) {
    auto* v = new QTreeWidget(pai);
    v->setObjectName(QString::fromLatin1(nome));
    v->setRootIsDecorated(false);
    v->setColumnCount(colunas.size());
    v->setHeaderLabels(colunas);
    for (int i = 0; i < larguras.size(); ++i) {
        v->setColumnWidth(i, larguras[i]);
        if (larguras[i] == 0) v->setColumnHidden(i, true);
    }
    for (int c : aDireita) v->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    return v;
}

void AlinhaDireita(QTreeWidgetItem* it, const QList<int>& colunas) {
    for (int c : colunas) it->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
}

}  // namespace

namespace {
// What both lot pages share: the older-lot step.
class TPaginaLotes : public TPaginaDesdobraAux {
public:
    using TPaginaDesdobraAux::TPaginaDesdobraAux;

protected:
    // The older-lot step shared by both lot pages; false keeps the dialog open.
    bool PassoLotesAntigos(const QString& vencimento);
    // Given the chosen lot's expiry as the first day of its month (dd/mm/yyyy).
    QString Valida_Lotes_MaisAntigos(const QString& vencimento);
    // The line's quantity, Campos[0] of the input.
    std::int32_t QtdeLinha() const { return estado_.Entrada.Campos[0].trimmed().toInt(); }

    QTreeWidget* viewMultLote_Lotes_ = nullptr;  // the lots of option 16, none on the other page
};

// Option 10: one lot of the product, chosen in the list.
class TPaginaInfoLote : public TPaginaLotes {
public:
    using TPaginaLotes::TPaginaLotes;
    void Atualizar(int) override { Update_InfoLote(); }
    bool Tecla(QWidget* w, QKeyEvent* ev) override { return viewLote_LotesKeyPress(w, ev); }
    bool DuploClique(QWidget* w) override {
        if (w->parentWidget() != viewLote_Lotes_) return false;
        viewLote_LotesDblClick();
        return true;
    }

private:
    QWidget* Montar() override { return MontaInfoLote(); }
    QWidget* MontaInfoLote();
    void Update_InfoLote();
    bool viewLote_LotesKeyPress(QWidget* origem, QKeyEvent* ev);
    void viewLote_LotesDblClick();

    QLabel *lblInfoLote_Titulo_ = nullptr, *lblInfoLote_Produto_ = nullptr,
           *lblInfoLote_QtdeCaption_ = nullptr, *lblInfoLote_Qtde_ = nullptr,
           *lblInfoLote_Selecione_ = nullptr, *lblLote_Numero_ = nullptr, *lblLote_Vcto_ = nullptr;
    QLineEdit *ovtLote_Numero_ = nullptr, *ovtLote_Vcto_ = nullptr;
    QTreeWidget* viewLote_Lotes_ = nullptr;
};

// Option 16: the quantities taken from several lots of the product.
class TPaginaMultiplosLotes : public TPaginaLotes {
public:
    using TPaginaLotes::TPaginaLotes;
    void Atualizar(int) override { Update_MultiplosLotes(); }
    std::optional<QString> ValidarF4(int) override { return Valida_MultiplosLotes(); }
    bool Tecla(QWidget* w, QKeyEvent* ev) override {
        return w == viewMultLote_Lotes_ && viewMultLote_LotesKeyPress(ev);
    }

private:
    QWidget* Montar() override { return MontaMultiplosLotes(); }
    QWidget* MontaMultiplosLotes();
    void Update_MultiplosLotes();
    bool viewMultLote_LotesKeyPress(QKeyEvent* ev);
    QString Valida_MultiplosLotes();

    QLabel *lblMultLote_Titulo_ = nullptr, *lblMultLote_Produto_ = nullptr,
           *lblMultLote_QtdeCaption_ = nullptr, *lblMultLote_Qtde_ = nullptr, *lblMultLote_Saldo_ = nullptr,
           *lblMultLote_F4_ = nullptr;
};
}  // namespace

QWidget* TPaginaInfoLote::MontaInfoLote() {
    using DesdobraAux::Rotulo;
    auto* p = new QWidget;
    lblInfoLote_Titulo_ = DesdobraAux::Titulo(p, "lblInfoLote_Titulo", QString());
    lblInfoLote_Produto_ = Rotulo(p, "lblInfoLote_Produto", {}, 10, 34);
    lblInfoLote_QtdeCaption_ = Rotulo(p, "lblInfoLote_QtdeCaption", {}, 10, 56);
    lblInfoLote_Qtde_ = Rotulo(p, "lblInfoLote_Qtde", {}, 160, 56);
    lblInfoLote_Selecione_ = Rotulo(p, "lblInfoLote_Selecione", {}, 10, 80);
    lblInfoLote_Selecione_->setText(QStringLiteral("Selecione o Lote e pressione <ENTER>"));
    viewLote_Lotes_ = Lista(
        p, "viewLote_Lotes",
        {QStringLiteral("Lote"), QStringLiteral("Vcto"), QStringLiteral("Qtde"), QStringLiteral("Fabr.")},
        {150, 100, 80, 0}, {cQtde});
    viewLote_Lotes_->setGeometry(10, 100, 360, 200);
    lblLote_Numero_ = Rotulo(p, "lblLote_Numero", {}, 10, 310);
    lblLote_Numero_->setText(QStringLiteral("Lote"));
    ovtLote_Numero_ = new QLineEdit(p);
    ovtLote_Numero_->setObjectName(QStringLiteral("ovtLote_Numero"));
    ovtLote_Numero_->setGeometry(10, 326, 160, 22);
    ovtLote_Numero_->setMaxLength(20);
    lblLote_Vcto_ = Rotulo(p, "lblLote_Vcto", {}, 180, 310);
    lblLote_Vcto_->setText(QStringLiteral("Vencimento"));
    ovtLote_Vcto_ = new QLineEdit(p);
    ovtLote_Vcto_->setObjectName(QStringLiteral("ovtLote_Vcto"));
    ovtLote_Vcto_->setGeometry(180, 326, 80, 22);
    ovtLote_Vcto_->setInputMask(QStringLiteral("99/9999;_"));
    return p;
}

QWidget* TPaginaMultiplosLotes::MontaMultiplosLotes() {
    using DesdobraAux::Rotulo;
    auto* p = new QWidget;
    lblMultLote_Titulo_ = DesdobraAux::Titulo(p, "lblMultLote_Titulo", QString());
    lblMultLote_Produto_ = Rotulo(p, "lblMultLote_Produto", {}, 10, 34);
    lblMultLote_QtdeCaption_ = Rotulo(p, "lblMultLote_QtdeCaption", {}, 10, 56);
    lblMultLote_Qtde_ = Rotulo(p, "lblMultLote_Qtde", {}, 160, 56);
    viewMultLote_Lotes_ =
        Lista(p, "viewMultLote_Lotes",
              {QStringLiteral("Lote"), QStringLiteral("Vcto"), QStringLiteral("Qtde Lote"),
               QStringLiteral("Qtde Saída"), QStringLiteral("Reg MS"), QStringLiteral("Fabr.")},
              {110, 60, 70, 80, 110, 60}, {mQtdeLote, mQtdeSaida});
    viewMultLote_Lotes_->setItemDelegate(new DelegateMultLote(viewMultLote_Lotes_));
    lblMultLote_Saldo_ = Rotulo(p, "lblMultLote_Saldo", {}, 10, 0);
    QFont fs = lblMultLote_Saldo_->font();
    fs.setBold(true);
    lblMultLote_Saldo_->setFont(fs);
    lblMultLote_F4_ = Rotulo(p, "lblMultLote_F4", {}, 10, 0);
    lblMultLote_F4_->setText(QStringLiteral("[ F4 - Finaliza ]"));
    return p;
}

void TPaginaInfoLote::Update_InfoLote() {
    const TReg_DesdobraAux& e = estado_.Entrada;
    if (!e.Texto.isEmpty()) Form().setWindowTitle(e.Texto);
    lblInfoLote_Titulo_->setText(e.Texto);
    lblInfoLote_Titulo_->adjustSize();
    lblInfoLote_Produto_->setText(e.Campos[1]);
    lblInfoLote_Produto_->adjustSize();
    lblInfoLote_QtdeCaption_->setText(e.Campos[4]);
    lblInfoLote_QtdeCaption_->adjustSize();
    lblInfoLote_Qtde_->setText(e.Campos[0]);
    lblInfoLote_Qtde_->adjustSize();
    lblInfoLote_Qtde_->move(lblInfoLote_QtdeCaption_->geometry().right() + 4, lblInfoLote_QtdeCaption_->y());
    if (e.Campos[5] == QLatin1String("LOTE_ENTRADA")) {
        for (QWidget* w :
             {static_cast<QWidget*>(viewLote_Lotes_), static_cast<QWidget*>(lblInfoLote_Selecione_)}) {
            w->hide();
            w->setEnabled(false);
        }
        ovtLote_Numero_->setText(e.Campos[2]);
        const QDate vcto = DateUtil::dataDeTexto(e.Campos[3]);
        ovtLote_Vcto_->setText(vcto.isValid() ? MesAno(vcto) : QString());
        const int y = viewLote_Lotes_->y();
        lblLote_Numero_->move(lblLote_Numero_->x(), y);
        lblLote_Vcto_->move(lblLote_Vcto_->x(), y);
        ovtLote_Numero_->move(ovtLote_Numero_->x(), y + 16);
        ovtLote_Vcto_->move(ovtLote_Vcto_->x(), y + 16);
        ovtLote_Numero_->setFocus();
        return;
    }
    for (QWidget* w : {static_cast<QWidget*>(ovtLote_Numero_), static_cast<QWidget*>(ovtLote_Vcto_),
                       static_cast<QWidget*>(lblLote_Numero_), static_cast<QWidget*>(lblLote_Vcto_)}) {
        w->hide();
        w->setEnabled(false);
    }
    viewLote_Lotes_->setGeometry(viewLote_Lotes_->x(), viewLote_Lotes_->y(), viewLote_Lotes_->width(),
                                 Livro()->height() - 18 - viewLote_Lotes_->y());
    viewLote_Lotes_->clear();
    QTreeWidgetItem* escolhido = nullptr;
    const int n = TClass_Lote::Get_QtdeLotesString(estado_.ProdutoLotes);
    for (int i = 0; i < n; ++i) {
        QString lote, registro;
        QDate fabricacao, validade;
        std::int32_t qtde = 0;
        TClass_Lote::Get_LoteString(estado_.ProdutoLotes, i, lote, fabricacao, validade, qtde, registro);
        if (qtde <= 0) continue;
        auto* it = new QTreeWidgetItem(viewLote_Lotes_,
                                       {lote, MesAno(validade), QString::number(qtde), MesAno(fabricacao)});
        AlinhaDireita(it, {cQtde});
        if (!escolhido && lote == e.Campos[2]) escolhido = it;
    }
    if (!escolhido) escolhido = viewLote_Lotes_->topLevelItem(0);
    if (escolhido) viewLote_Lotes_->setCurrentItem(escolhido);
    viewLote_Lotes_->setFocus();
}

bool TPaginaLotes::PassoLotesAntigos(const QString& vencimento) {
    TReg_DesdobraAux& r = estado_.Resposta;
    r.Campos[4].clear();
    if (estado_.DispensarLotesAntigos) {
        if (r.LiberaLotesAntigos) {
            const QString status = Valida_Lotes_MaisAntigos(vencimento);
            if (status == Status::kNoMsg) return false;
            if (!status.isEmpty()) {
                Mensagem(0, status, 0, 0);
                return false;
            }
        }
        r.Campos[4] = estado_.LiberouLoteAntigo ? QStringLiteral("USOUSENHALIBERACAO") : QString();
    }
    return true;
}

bool TPaginaInfoLote::viewLote_LotesKeyPress(QWidget* origem, QKeyEvent* ev) {
    TReg_DesdobraAux& r = estado_.Resposta;
    const bool enter = ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Enter;
    if (ev->key() == Qt::Key_Escape) {
        if (origem == viewLote_Lotes_ || origem == ovtLote_Numero_) {
            r.Confirmado = 0;
            PedeFechamento();
        } else if (origem == ovtLote_Vcto_) {
            ovtLote_Numero_->setFocus();
        }
        return true;
    }
    if (!enter) return false;
    if (origem == ovtLote_Numero_) {
        ovtLote_Vcto_->setFocus();
        return true;
    }
    if (origem == viewLote_Lotes_) {
        viewLote_LotesDblClick();
        return true;
    }
    if (origem == ovtLote_Vcto_) {
        if (ovtLote_Numero_->text().trimmed().isEmpty()) {
            Mensagem(0, QStringLiteral("Informe o lote de entrada do produto"), 0, 0);
            ovtLote_Numero_->setFocus();
            return true;
        }
        const QDate vcto = PrimeiroDia(ovtLote_Vcto_->text());
        if (!vcto.isValid()) {
            Mensagem(0, QStringLiteral("Informe o vencimento do lote"), 0, 0);
            ovtLote_Vcto_->setFocus();
            return true;
        }
        const QDate hoje = H_D_S(2, ParametrosHost::FilialLogada(), 0).date();
        if (!hoje.isValid()) {
            Mensagem(0, QStringLiteral("Data de Vencimento está inválida"), 0, 0);
            return true;
        }
        const QDate limite = QDate(hoje.year(), hoje.month(), 1).addYears(-10);
        if (vcto < limite) {
            Mensagem(
                0,
                QStringLiteral("A data de vencimento informada %1 é inferior a data atual %2 menos 10 anos")
                    .arg(DateUtil::textoData(vcto), DateUtil::textoData(hoje)),
                0, 0);
            return true;
        }
        r.Campos[2] = ovtLote_Numero_->text().toUpper();
        r.Campos[3] = DateUtil::textoData(vcto);
        r.Campos[8].clear();
        r.Confirmado = 1;
        PedeFechamento();
        return true;
    }
    return false;
}

void TPaginaInfoLote::viewLote_LotesDblClick() {
    QTreeWidgetItem* it = viewLote_Lotes_->currentItem();
    if (!it) return;
    TReg_DesdobraAux& r = estado_.Resposta;
    if (it->text(cQtde).toInt() < QtdeLinha()) {
        Mensagem(0,
                 QStringLiteral(
                     "A quantidade do lote não atende totalmente à quantidade de saída. Informe outro lote "
                     "ou \"particione\" a saída deste produto em lotes diferentes"),
                 0, 0);
        return;
    }
    const QDate vcto = PrimeiroDia(it->text(cVcto));
    if (!PassoLotesAntigos(DateUtil::textoData(vcto))) return;
    r.Campos[2] = it->text(cLote);
    r.Campos[3] = DateUtil::textoData(vcto);
    const QDate fabr = PrimeiroDia(it->text(cFabr));
    r.Campos[8] = fabr.isValid() ? DateUtil::textoData(fabr) : QString();
    r.Confirmado = 1;
    PedeFechamento();
}

void TPaginaMultiplosLotes::Update_MultiplosLotes() {
    const TReg_DesdobraAux& e = estado_.Entrada;
    // The window says what it asks for, not the name of the dialog that serves many pages.
    if (!e.Texto.isEmpty()) Form().setWindowTitle(e.Texto);
    lblMultLote_Titulo_->setText(e.Texto);
    lblMultLote_Titulo_->adjustSize();
    lblMultLote_Produto_->setText(e.Campos[1]);
    lblMultLote_Produto_->adjustSize();
    lblMultLote_QtdeCaption_->setText(e.Campos[4]);
    lblMultLote_QtdeCaption_->adjustSize();
    lblMultLote_Qtde_->setText(e.Campos[0]);
    lblMultLote_Qtde_->adjustSize();
    lblMultLote_Qtde_->move(lblMultLote_QtdeCaption_->geometry().right() + 4, lblMultLote_QtdeCaption_->y());
    estado_.Resposta.Texto.clear();
    const int base = Livro()->height();
    lblMultLote_F4_->move(10, base - 20 - lblMultLote_F4_->sizeHint().height());
    lblMultLote_Saldo_->move(10, lblMultLote_F4_->y() - 28);
    viewMultLote_Lotes_->setGeometry(10, 80, Livro()->width() - 20, lblMultLote_Saldo_->y() - 5 - 80);
    viewMultLote_Lotes_->clear();
    const int n = TClass_Lote::Get_QtdeLotesString(estado_.ProdutoLotes);
    for (int i = 0; i < n; ++i) {
        QString lote, registro;
        QDate fabricacao, validade;
        std::int32_t qtde = 0;
        TClass_Lote::Get_LoteString(estado_.ProdutoLotes, i, lote, fabricacao, validade, qtde, registro);
        if (qtde <= 0) continue;
        auto* it =
            new QTreeWidgetItem(viewMultLote_Lotes_, {lote, MesAno(validade), QString::number(qtde),
                                                      QStringLiteral("0"), registro, MesAno(fabricacao)});
        AlinhaDireita(it, {mQtdeLote, mQtdeSaida});
    }
    if (viewMultLote_Lotes_->topLevelItemCount() > 0)
        viewMultLote_Lotes_->setCurrentItem(viewMultLote_Lotes_->topLevelItem(0));
    viewMultLote_Lotes_->setFocus();
    Valida_MultiplosLotes();
}

bool TPaginaMultiplosLotes::viewMultLote_LotesKeyPress(QKeyEvent* ev) {
    TReg_DesdobraAux& r = estado_.Resposta;
    if (ev->key() == Qt::Key_Escape) {
        r.Texto.clear();
        r.Confirmado = 0;
        PedeFechamento();
        return true;
    }
    if (ev->key() != Qt::Key_Return && ev->key() != Qt::Key_Enter) return false;
    QTreeWidgetItem* it = viewMultLote_Lotes_->currentItem();
    if (!it) return true;
    if (!PassoLotesAntigos(DateUtil::textoData(PrimeiroDia(it->text(mVcto))))) return true;
    const QString lote = it->text(mLote);
    QString resposta = Exibe_InputBox(QStringLiteral("Desdobramento de Lote"),
                                      QStringLiteral("Informe a quantidade para o lote \"%1\"").arg(lote),
                                      it->text(mQtdeSaida), 3, 9, QColor(Qt::black), true, 0);
    if (resposta == kInputBoxFechar) return true;
    resposta = resposta.trimmed();
    if (resposta.isEmpty()) resposta = QStringLiteral("0");
    bool ok = false;
    const qint64 qtde = resposta.toLongLong(&ok);
    if (!ok || resposta.contains(QRegularExpression(QStringLiteral("[^0-9]")))) {
        Mensagem(0, QStringLiteral("Informe somente números (quantidade)"), 0, 0);
        return true;
    }
    if (estado_.Entrada.Campos[7] != QLatin1String("NAO_VALIDAR_QTDE_ESTOQUE_LOTES") &&
        qtde > it->text(mQtdeLote).toLongLong()) {
        Mensagem(0, QStringLiteral("Quantidade não disponível para o lote \"%1\"").arg(lote), 0, 0);
        return true;
    }
    it->setText(mQtdeSaida, QString::number(qtde));
    // The split that adds up shows "OK" and waits for the F4 the page asks for: closing by itself,
    // the dialog would leave that F4 to the screen behind it, which posts the note.
    Valida_MultiplosLotes();
    return true;
}

QString TPaginaMultiplosLotes::Valida_MultiplosLotes() {
    TReg_DesdobraAux& r = estado_.Resposta;
    QString status = QStringLiteral(
        "A soma de quantidades informadas para cada lote difere da quantidade total a desdobrar");
    r.Texto.clear();
    r.Confirmado = 0;
    qint64 soma = 0;
    for (int i = 0; i < viewMultLote_Lotes_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = viewMultLote_Lotes_->topLevelItem(i);
        const qint64 saida = it->text(mQtdeSaida).toLongLong();  // not a number counts as 0
        if (saida <= 0) continue;
        soma += saida;
        TClass_Lote::Add_LoteToString(r.Texto, it->text(mLote), PrimeiroDia(it->text(mFabr)),
                                      PrimeiroDia(it->text(mVcto)), static_cast<std::int32_t>(saida),
                                      it->text(mRegMS), false);
    }
    const qint64 linha = QtdeLinha();
    QPalette p = lblMultLote_Saldo_->palette();
    if (soma > linha) {
        lblMultLote_Saldo_->setText(QStringLiteral("Sobrando: %1").arg(soma - linha));
        p.setColor(QPalette::WindowText, Qt::red);
    } else if (soma < linha) {
        lblMultLote_Saldo_->setText(QStringLiteral("Faltando: %1").arg(linha - soma));
        p.setColor(QPalette::WindowText, Qt::red);
    } else {
        lblMultLote_Saldo_->setText(QStringLiteral("OK"));
        p.setColor(QPalette::WindowText, Qt::blue);
        r.Confirmado = 1;
        status.clear();
    }
    lblMultLote_Saldo_->setPalette(p);
    lblMultLote_Saldo_->adjustSize();
    QCoreApplication::processEvents();
    return status;
}

QString TPaginaLotes::Valida_Lotes_MaisAntigos(const QString& vencimento) {
    try {
        if (!estado_.DispensarLotesAntigos) return QString();
        const QDate escolhido = DateUtil::dataDeTexto(vencimento);
        const int n = TClass_Lote::Get_QtdeLotesString(estado_.ProdutoLotes);
        for (int i = 0; i < n; ++i) {
            QString lote, registro;
            QDate fabricacao, validade;
            std::int32_t qtde = 0;
            TClass_Lote::Get_LoteString(estado_.ProdutoLotes, i, lote, fabricacao, validade, qtde, registro);
            if (qtde <= 0) continue;
            bool esgotado = false;
            if (estado_.Entrada.Opcao == 16) {
                for (int j = 0; j < viewMultLote_Lotes_->topLevelItemCount(); ++j) {
                    QTreeWidgetItem* it = viewMultLote_Lotes_->topLevelItem(j);
                    if (it->text(mLote) == lote && it->text(mQtdeSaida) == it->text(mQtdeLote))
                        esgotado = true;
                }
            }
            if (esgotado || !(escolhido > validade)) continue;
            if (Pergunta(QStringLiteral(
                             "Existem lotes mais antigos no estoque. Confirma dispensa do lote selecionado?"),
                         QStringLiteral("Dispensa de lotes mais antigos"), true) != 'S')
                return Status::kNoMsg;
            // The password library asks the supervisor; a library that cannot be loaded is an
            // error reported below, and the lot is not released.
            TClass_Autorizacao autorizacao(4);
            std::int32_t autorizador = 0;
            const bool liberado = autorizacao.Validar_Liberacao(
                ParametrosHost::FilialLogada(), 5, QStringLiteral("Informe senha liberação de estoque"),
                autorizador, QString());
            if (!liberado) return QStringLiteral("Processo completamente abortado");
            estado_.LiberouLoteAntigo = true;
        }
        return QString();
    } catch (const std::exception& e) {
        Mostra_Erro(form_.objectName(), QString::fromUtf8(e.what()),
                    QStringLiteral("Valida_Lotes_MaisAntigos"), e);
        return Status::kErroDefault;
    }
}

std::unique_ptr<TPaginaDesdobraAux> DesdobraAux::Nova_PaginaInfoLote(TfDesdobraAux& form) {
    return std::make_unique<TPaginaInfoLote>(form);
}

std::unique_ptr<TPaginaDesdobraAux> DesdobraAux::Nova_PaginaMultiplosLotes(TfDesdobraAux& form) {
    return std::make_unique<TPaginaMultiplosLotes>(form);
}
