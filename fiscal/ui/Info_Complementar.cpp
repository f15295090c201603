#include "fiscal/ui/Info_Complementar.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>

#include "controls/ui/MMButton.h"
#include "controls/ui/UtilDLL_Janelas.h"
#include "framework/LeituraCampos.h"
#include "framework/UtilDLL_Mensagem.h"
#include "framework/UtilDLL_Texto.h"
#include "platform/host/dk_cmyf.h"

namespace {

const QString kTeclasInfoCompl = QStringLiteral(" F4-Gravar e Fechar  F8-Seleciona");
const QColor kAmareloInfoCompl(255, 255, 176);

QLabel* fundoInfoCompl(QWidget* pai, const QString& nome) {
    auto* l = new QLabel(pai);
    l->setObjectName(nome);
    l->setGeometry(pai->rect());
    l->lower();
    return l;
}

TMMButton* botaoInfoCompl(QWidget* pai, const QString& nome, TMMButtonType tipo, const QString& texto,
                          int x) {
    auto* b = new TMMButton(pai);
    b->setObjectName(nome);
    b->SetMMButtonType(tipo);
    b->SetCaption(texto);
    b->setGeometry(x, 160, 81, 25);
    return b;
}

// A text on one line: every line break a blank.
QString umaLinha(const QString& texto) {
    QString t = texto;
    t.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t.trimmed();
}

}  // namespace

TFInfoCompl::TFInfoCompl(const TReg_Filtro_InfoComplNF& filtro,
                         const std::vector<TReg_InfoComplNF>& anteriores, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      filtro_(filtro),
      anteriores_(anteriores),
      info_(std::make_unique<TClass_InfoComplNF>(1)) {
    setObjectName(QStringLiteral("FInfoCompl"));
    setWindowTitle(QStringLiteral("Informações Complementares"));
    setFixedSize(531, 335);
    oviFundo = fundoInfoCompl(this, QStringLiteral("oviFundo"));
    lblMensagem = new QLabel(QStringLiteral("Mensagens"), this);
    lblMensagem->setObjectName(QStringLiteral("lblMensagem"));
    lblMensagem->setGeometry(8, 6, 200, 16);

    viewMensagens = new QTreeWidget(this);
    viewMensagens->setObjectName(QStringLiteral("viewMensagens"));
    viewMensagens->setGeometry(8, 24, 515, 282);
    viewMensagens->setColumnCount(2);
    viewMensagens->setHeaderLabels({QStringLiteral("Código"), QStringLiteral("Mensagem")});
    viewMensagens->setColumnWidth(0, 60);
    viewMensagens->setColumnWidth(1, 440);
    viewMensagens->setRootIsDecorated(false);
    viewMensagens->setSelectionBehavior(QAbstractItemView::SelectRows);
    viewMensagens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    viewMensagens->setSortingEnabled(true);
    viewMensagens->sortByColumn(0, Qt::AscendingOrder);
    viewMensagens->installEventFilter(this);
    connect(viewMensagens, &QTreeWidget::itemDoubleClicked, this, [this] { AbrirEditor(); });

    pnlInformacao = new QFrame(this);
    pnlInformacao->setObjectName(QStringLiteral("pnlInformacao"));
    pnlInformacao->setFrameShape(QFrame::Panel);
    pnlInformacao->setGeometry(40, 60, 451, 193);
    pnlInformacao->setAutoFillBackground(true);
    oviFundoInformacao = fundoInfoCompl(pnlInformacao, QStringLiteral("oviFundoInformacao"));
    lblInformacao = new QLabel(QStringLiteral("Informação Complementar"), pnlInformacao);
    lblInformacao->setObjectName(QStringLiteral("lblInformacao"));
    lblInformacao->setGeometry(8, 6, 250, 16);
    lblInformacao->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    lblInformacao->setCursor(Qt::PointingHandCursor);
    lblInformacao->installEventFilter(this);
    ovmInformacao = new QPlainTextEdit(pnlInformacao);
    ovmInformacao->setObjectName(QStringLiteral("ovmInformacao"));
    ovmInformacao->setGeometry(8, 24, 435, 128);
    ovmInformacao->setFont(QFont(QStringLiteral("Courier New")));
    ovmInformacao->installEventFilter(this);
    connect(ovmInformacao->document(), &QTextDocument::contentsChange, this,
            [this](int posicao, int, int inseridos) { limitarTexto(posicao, inseridos); });
    ovbOK = botaoInfoCompl(pnlInformacao, QStringLiteral("ovbOK"), btOK_O, QStringLiteral("&OK"), 186);
    ovbFechar = botaoInfoCompl(pnlInformacao, QStringLiteral("ovbFechar"), btFechar_F,
                               QStringLiteral("&Fechar"), 274);
    ovbPadrao =
        botaoInfoCompl(pnlInformacao, QStringLiteral("ovbPadrao"), btNulo, QStringLiteral("&Padrão"), 362);
    connect(ovbOK, &TMMButton::OnClick, this, &TFInfoCompl::ovbOKClick);
    connect(ovbFechar, &TMMButton::OnClick, this, &TFInfoCompl::ovbFecharClick);
    connect(ovbPadrao, &TMMButton::OnClick, this, &TFInfoCompl::ovbPadraoClick);
    pnlInformacao->hide();

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setGeometry(0, 313, 531, 22);
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->addWidget(new QLabel(QStringLiteral("FInfo_Compl"), StatusBar1));
    statusTeclas_ = new QLabel(kTeclasInfoCompl, StatusBar1);
    StatusBar1->addWidget(statusTeclas_, 1);
    Carrega_Fundo_Form(this, oviFundo, 1, true);
    Carrega_Fundo_Form(pnlInformacao, oviFundoInformacao, 1, true);
}

TFInfoCompl::~TFInfoCompl() = default;

bool TFInfoCompl::Carregar() {
    QString status;
    info_->CarregaLst_InfoComplNF(filtro_, status);
    if (status == Status::kEof)
        status =
            QStringLiteral("Não existem informações complementares configuradas para preenchimento manual.");
    if (!status.isEmpty()) {
        Mensagem(0, status, 0, 0);
        return false;
    }
    viewMensagens->setSortingEnabled(false);
    for (int i = 0; i < info_->Count_InfoComplNF(); ++i) {
        TReg_InfoComplNF r;
        info_->GetLst_InfoComplNF(i, r, status);
        if (!status.isEmpty()) {
            Mensagem(0, status, 0, 0);
            return false;
        }
        mostradas_.push_back(r);
        auto* linha = new QTreeWidgetItem(viewMensagens, {QString::number(r.Codigo), umaLinha(r.Texto)});
        linha->setCheckState(0, Qt::Unchecked);
    }
    for (const TReg_InfoComplNF& anterior : anteriores_)
        for (int i = 0; i < viewMensagens->topLevelItemCount(); ++i) {
            QTreeWidgetItem* linha = viewMensagens->topLevelItem(i);
            if (linha->text(0) != QString::number(anterior.Codigo)) continue;
            linha->setText(1, anterior.Texto);
            linha->setCheckState(0, Qt::Checked);
        }
    viewMensagens->setSortingEnabled(true);
    if (viewMensagens->topLevelItemCount() > 0) viewMensagens->setCurrentItem(viewMensagens->topLevelItem(0));
    tamanhoMaximo_ = filtro_.TextoLongo != 0 ? 5000 : 790;
    return true;
}

TReg_InfoComplNF* TFInfoCompl::definicao(const QTreeWidgetItem* linha) {
    if (!linha) return nullptr;
    const int codigo = LeituraCampos::InteiroOuPadrao(linha->text(0), -1);
    for (TReg_InfoComplNF& d : mostradas_)
        if (d.Codigo == codigo) return &d;
    return nullptr;
}

// The memo refuses what goes beyond its length, as it is typed or pasted: what was just inserted is
// kept up to the limit, and the text after the caret stays whole (cutting the text's end would lose,
// without a word, what the user typed before).
void TFInfoCompl::limitarTexto(int posicao, int inseridos) {
    // The document counts its closing paragraph mark among its characters; a text set whole counts
    // it among the inserted ones too.
    const int tamanho = ovmInformacao->document()->characterCount() - 1;
    const int excesso = tamanho - tamanhoMaximo_;
    if (excesso <= 0 || inseridos <= 0) return;
    const int fim = std::min(posicao + inseridos, tamanho);
    QTextCursor corte(ovmInformacao->document());
    corte.setPosition(fim - std::min(excesso, inseridos));
    corte.setPosition(fim, QTextCursor::KeepAnchor);
    corte.removeSelectedText();
    ovmInformacao->setTextCursor(corte);
    QApplication::beep();
}

void TFInfoCompl::AbrirEditor() {
    QTreeWidgetItem* linha = viewMensagens->currentItem();
    if (!linha) return;
    pnlInformacao->show();
    pnlInformacao->raise();
    statusTeclas_->clear();
    viewMensagens->setEnabled(false);
    ovmInformacao->setPlainText(linha->text(1));
    ovmInformacao->setFocus();
}

void TFInfoCompl::FecharEditor() {
    viewMensagens->setEnabled(true);
    pnlInformacao->hide();
    statusTeclas_->setText(kTeclasInfoCompl);
    viewMensagens->setFocus();
}

void TFInfoCompl::ovbOKClick() {
    const QString texto = ovmInformacao->toPlainText().trimmed();
    QTreeWidgetItem* linha = viewMensagens->currentItem();
    if (TReg_InfoComplNF* d = definicao(linha); d && !texto.isEmpty()) {
        d->Texto = texto;
        linha->setText(0, QString::number(d->Codigo));
        linha->setText(1, umaLinha(texto));
        linha->setCheckState(0, Qt::Checked);
    }
    ovmInformacao->clear();
    FecharEditor();
}

void TFInfoCompl::ovbFecharClick() {
    ovmInformacao->clear();
    FecharEditor();
}

void TFInfoCompl::ovbPadraoClick() {
    if (const TReg_InfoComplNF* d = definicao(viewMensagens->currentItem())) {
        TReg_InfoComplNF configurada;
        for (int i = 0; i < info_->Count_InfoComplNF(); ++i) {
            QString status;
            info_->GetLst_InfoComplNF(i, configurada, status);
            if (configurada.Codigo == d->Codigo) break;
        }
        ovmInformacao->setPlainText(configurada.Texto);
    }
    ovmInformacao->setFocus();
}

void TFInfoCompl::lblInformacaoClick() {
    QStringList nomes;
    for (const QString& n : TClass_InfoComplNF::NomesCampos()) nomes << n;
    Mensagem(
        0,
        QStringLiteral("Campos variáveis que podem ser utilizados na Informação Complementar:\r\r") +
            nomes.join(QStringLiteral(", ")) +
            QStringLiteral("\r\rOs campos podem ser inseridos com o prefixo \"@@\". Exemplo: @@BASEICMS"),
        0, 0);
}

void TFInfoCompl::Gravar() {
    escolhidas_.clear();
    for (int i = 0; i < viewMensagens->topLevelItemCount(); ++i) {
        QTreeWidgetItem* linha = viewMensagens->topLevelItem(i);
        if (linha->checkState(0) != Qt::Checked) continue;
        if (TReg_InfoComplNF* d = definicao(linha)) {
            d->Texto = linha->text(1);
            escolhidas_.push_back(*d);
        }
    }
    gravado_ = true;
    accept();
}

void TFInfoCompl::AlternarSelecao() {
    if (viewMensagens->topLevelItemCount() == 0) return;
    const Qt::CheckState novo =
        viewMensagens->topLevelItem(0)->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    for (int i = 0; i < viewMensagens->topLevelItemCount(); ++i)
        viewMensagens->topLevelItem(i)->setCheckState(0, novo);
}

void TFInfoCompl::keyPressEvent(QKeyEvent* ev) {
    const bool editando = pnlInformacao->isVisible();
    const bool semModificador = ev->modifiers() == Qt::NoModifier;
    if (!editando && semModificador && ev->key() == Qt::Key_F4) return Gravar();
    if (!editando && semModificador && ev->key() == Qt::Key_F8) return AlternarSelecao();
    if (!editando && ev->key() == Qt::Key_Escape) return reject();
    if (ev->modifiers() == Qt::AltModifier && editando) {
        if (ev->key() == Qt::Key_O) return ovbOKClick();
        if (ev->key() == Qt::Key_F) return ovbFecharClick();
        if (ev->key() == Qt::Key_P) return ovbPadraoClick();
    }
    if (ev->key() == Qt::Key_Escape) return;  // the editor's own Esc is the memo's
    QDialog::keyPressEvent(ev);
}

bool TFInfoCompl::eventFilter(QObject* obj, QEvent* ev) {
    if (obj == lblInformacao && ev->type() == QEvent::MouseButtonRelease) {
        lblInformacaoClick();
        return true;
    }
    if (obj == ovmInformacao && (ev->type() == QEvent::FocusIn || ev->type() == QEvent::FocusOut)) {
        QPalette p = ovmInformacao->palette();
        p.setColor(QPalette::Base, ev->type() == QEvent::FocusIn
                                       ? kAmareloInfoCompl
                                       : QApplication::palette().color(QPalette::Base));
        ovmInformacao->setPalette(p);
    }
    if (ev->type() != QEvent::KeyPress) return QDialog::eventFilter(obj, ev);
    auto* k = static_cast<QKeyEvent*>(ev);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (obj == viewMensagens && enter) {
        AbrirEditor();
        return true;
    }
    if (obj == ovmInformacao && k->key() == Qt::Key_Escape) {
        FecharEditor();
        return true;
    }
    if (obj == ovmInformacao && enter) {
        const QStringList linhas = ovmInformacao->toPlainText().split(QLatin1Char('\n'));
        const bool duasVazias = linhas.size() > 2 && linhas.at(linhas.size() - 1).trimmed().isEmpty() &&
                                linhas.at(linhas.size() - 2).trimmed().isEmpty();
        if (duasVazias) {
            ovbOKClick();
            return true;
        }
    }
    // The form sees the function keys and the buttons' Alt keys before its controls.
    const bool alt = k->modifiers() == Qt::AltModifier &&
                     (k->key() == Qt::Key_O || k->key() == Qt::Key_F || k->key() == Qt::Key_P);
    if ((obj == viewMensagens || obj == ovmInformacao) &&
        (alt || (k->key() >= Qt::Key_F1 && k->key() <= Qt::Key_F12))) {
        keyPressEvent(k);
        return true;
    }
    return QDialog::eventFilter(obj, ev);
}

void Criar_InfoCompl(const TReg_ParametrosModulo&, const TReg_Filtro_InfoComplNF& filtro,
                     std::vector<TReg_InfoComplNF>& entradas, TReg_RetornoModulo& resultado) {
    resultado = TReg_RetornoModulo{};
    resultado.lancado = 1;
    try {
        TFInfoCompl form(filtro, entradas, QApplication::activeWindow());
        const bool carregado = form.Carregar();
        if (carregado) form.exec();
        entradas.clear();
        if (carregado && form.Gravado()) {
            entradas = form.Escolhidas();
            return;
        }
        resultado.lancado = 0;
        resultado.documento.set(QByteArrayLiteral("Processo completamente abortado"));
    } catch (const std::exception& e) {
        resultado.lancado = 0;
        entradas.clear();
        Mostra_Erro(QStringLiteral("FInfoCompl"), QString::fromUtf8(e.what()),
                    QStringLiteral("criar_FInfoCompl"), e);
    }
}

bool Digitar_InfoComplementares(const TReg_ParametrosModulo& parametros, std::uint8_t tipoCFOP,
                                const QString& cfops, bool nfe, QString& digitadas) {
    TReg_Filtro_InfoComplNF filtro;
    filtro.Filial = parametros.filial;
    filtro.TipoPreenchimento = 2;
    filtro.Operacoes.set(tipoCFOP);
    filtro.CFOPs = cfops;
    filtro.TextoLongo = nfe ? 1 : 0;
    // Without typed definitions the form is not shown at all.
    QString status;
    TClass_InfoComplNF(3).CarregaLst_InfoComplNF(filtro, status);
    if (!status.isEmpty()) return true;
    std::vector<TReg_InfoComplNF> entradas = Entradas_InfoComplDigitadas(digitadas);
    TReg_RetornoModulo resultado;
    Criar_InfoCompl(parametros, filtro, entradas, resultado);
    if (resultado.lancado != 1) return false;
    digitadas = Texto_InfoComplDigitadas(entradas);
    return true;
}
