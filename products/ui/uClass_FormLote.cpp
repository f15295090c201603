/*
 * Builds and drives a fixed-size dialog where a quantity is split into lots, each with a quantity,
 * a lot code, two month/year fields and an MS registration. Storage, validation and totals all
 * live in the RegrasFormLote object held by reference, so the dialog only copies values between
 * its widgets and those rules. FormShow must run before exec. After that, keys typed in the five
 * fields and in the list arrive through eventFilter. Enter goes to ovtLoteKeyPress, which either
 * moves on to the next field or adds the line. Every change to the rules' lots is followed by
 * ShowLotes, which redraws the list and the totals. Criar_DesdobramentoLote either only checks
 * validity or shows the dialog, and then lets the rules build the final list from the lots plus
 * the row left typed.
 */
#include "products/ui/uClass_FormLote.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QTreeWidget>

#include "controls/ui/CurrencyEdit.h"
#include "controls/ui/UtilForm.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL_Mensagem.h"
#include "framework/uClass_Base.h"
#include "platform/host/dk_cmyf.h"

namespace {

// Icon code passed to every Mensagem warning raised by this dialog.
constexpr int kIconeAvisoLote = 0;

// All five entry fields sit in one row at y = 40, so only x and width vary; the edit is owned by
// its parent widget.
QLineEdit* campoTexto(QWidget* pai, const char* nome, int x, int largura) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setGeometry(x, 40, largura, 21);
    return e;
}

// Keeps a field in upper case as it is typed.
void maiusculas(QLineEdit* e) {
    // setText moves the cursor to the end, so the position is saved and restored. Qt emits
    // textEdited only for user edits, so the setText here does not trigger this handler again.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        const int pos = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(pos);
    });
}

}  // namespace

// Only a reference is kept, so the rules object must outlive the dialog; Criar_DesdobramentoLote
// keeps both in the same scope.
TfForm_Lote::TfForm_Lote(RegrasFormLote& regras, QWidget* parent) : QDialog(parent), regras_(regras) {
    montar();
}

void TfForm_Lote::montar() {
    setObjectName(QStringLiteral("fForm_Lote"));
    setWindowTitle(QStringLiteral("Desdobramento de Lotes"));
    setFixedSize(504, 233);
    lblDescricao = new QLabel(this);
    lblDescricao->setObjectName(QStringLiteral("lblDescricao"));
    lblDescricao->setGeometry(8, 4, 488, 16);
    montar_Campos();
    montar_Lista();
    montar_Rodape();
    // Enter, Esc, F4, F5, Del and Down work only through this filter, installed on the five fields
    // and the list.
    for (QWidget* w : campos()) w->installEventFilter(this);
    ViewLotes->installEventFilter(this);
    connect(ViewLotes, &QTreeWidget::itemDoubleClicked, this, [this] { EscolherLinha(); });
    // With a note registration, a line is shown above the list and the list starts 16 px lower and
    // is 16 px shorter, so its bottom stays at 185 (80 + 105 = 64 + 121).
    const bool nfe = !regras_.Param().RegMS_NFe.trimmed().isEmpty();
    lblRegMS_NFe->setText(QStringLiteral("Registro MS NF-e: ") + regras_.Param().RegMS_NFe);
    lblRegMS_NFe->setVisible(nfe);
    ViewLotes->setGeometry(8, nfe ? 80 : 64, 488, nfe ? 105 : 121);
    // The tab order follows the same field order as campos().
    setTabOrder(ovtQtde, ovtLote);
    setTabOrder(ovtLote, ovtFabricacao);
    setTabOrder(ovtFabricacao, ovtVcto);
    setTabOrder(ovtVcto, ovtRegMS);
}

// The captions and the edits of one lot.
void TfForm_Lote::montar_Campos() {
    const char* titulos[] = {"Quantidade", "Lote", "Fabricação", "Vencimento", "Registro MS"};
    // These x positions match the x of each edit created below, so every caption sits above its
    // field.
    const int xs[] = {8, 86, 214, 298, 382};
    for (int i = 0; i < 5; ++i) {
        auto* l = new QLabel(QString::fromUtf8(titulos[i]), this);
        l->setGeometry(xs[i], 22, 110, 16);
    }
    ovtQtde = new TCurrencyEdit(this);
    ovtQtde->setObjectName(QStringLiteral("ovtQtde"));
    ovtQtde->setGeometry(8, 40, 74, 21);
    // Whole units only: up to 6 digits and a maximum of 999999.
    ovtQtde->SetDecimalPlaces(0);
    ovtQtde->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ovtQtde->SetDisplayFormat(QStringLiteral("0"));
    ovtQtde->setMaxLength(6);
    ovtQtde->SetMaxValue(Currency::fromInteger(999999));
    ovtLote = campoTexto(this, "ovtLote", 86, 124);
    ovtLote->setMaxLength(20);
    // Lot codes take letters and digits only, up to 20, and are forced to upper case.
    ovtLote->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9]*")), ovtLote));
    maiusculas(ovtLote);
    ovtFabricacao = campoTexto(this, "ovtFabricacao", 214, 80);
    // The mask of two digits, a slash and four digits is the text RegrasFormLote::MesAno writes
    // and PrimeiroDoMes reads back.
    ovtFabricacao->setInputMask(QStringLiteral("99/9999"));
    ovtVcto = campoTexto(this, "ovtVcto", 298, 80);
    ovtVcto->setInputMask(QStringLiteral("99/9999"));
    ovtRegMS = campoTexto(this, "ovtRegMS", 382, 114);
    // Registrations take digits only, up to 13.
    ovtRegMS->setMaxLength(13);
    ovtRegMS->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ovtRegMS));
    // Starts with the true call; F5 passes false, and Enter on this field passes true again.
    Habilita_Controle(ovtRegMS, true);
}

// The lots entered, with the line of the MS registration of the note above them.
void TfForm_Lote::montar_Lista() {
    lblRegMS_NFe = new QLabel(this);
    lblRegMS_NFe->setObjectName(QStringLiteral("lblRegMS_NFe"));
    lblRegMS_NFe->setGeometry(8, 62, 488, 16);
    ViewLotes = new QTreeWidget(this);
    ViewLotes->setObjectName(QStringLiteral("ViewLotes"));
    // Flat and not editable in place: a row is changed by copying it back into the fields
    // (EscolherLinha) and adding it again.
    ViewLotes->setRootIsDecorated(false);
    ViewLotes->setSelectionBehavior(QAbstractItemView::SelectRows);
    ViewLotes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ViewLotes->setHeaderLabels({QString(), QStringLiteral("Quantidade"), QStringLiteral("Lote"),
                                QStringLiteral("Fabricação"), QStringLiteral("Vencimento"),
                                QStringLiteral("Registro MS")});
    // Column 0 stays empty and hidden, so the data columns are 1 to 5.
    ViewLotes->setColumnHidden(0, true);
    // The widths are those of the Windows font; a wider font gets what its titles need.
    const int larguras[] = {0, 70, 125, 80, 80, 110};
    for (int i = 1; i < 6; ++i)
        ViewLotes->setColumnWidth(i, std::max(larguras[i], ViewLotes->header()->sectionSizeHint(i)));
}

// The totals and the status bar.
void TfForm_Lote::montar_Rodape() {
    lblSomaQtd = new QLabel(this);
    lblSomaQtd->setObjectName(QStringLiteral("lblSomaQtd"));
    lblSomaQtd->setGeometry(8, 189, 200, 16);
    lblQtdeAInformar = new QLabel(this);
    lblQtdeAInformar->setObjectName(QStringLiteral("lblQtdeAInformar"));
    lblQtdeAInformar->setGeometry(296, 189, 200, 16);
    lblQtdeAInformar->setAlignment(Qt::AlignRight);
    stsFormLote = new QStatusBar(this);
    stsFormLote->setObjectName(QStringLiteral("stsFormLote"));
    stsFormLote->setGeometry(0, 210, 504, 23);
    stsFormLote->setSizeGripEnabled(false);
    // Two sunken panels, as the status bar of the other forms of the suite: the form's name and
    // the key help.
    auto* painelForm = new QLabel(QStringLiteral("fForm_Lote"), stsFormLote);
    painelAjuda = new QLabel(stsFormLote);
    for (QLabel* p : {painelForm, painelAjuda}) {
        p->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        p->setContentsMargins(2, 0, 2, 0);
    }
    // The name panel gets a fixed width of its text plus 12 px, while the help panel takes the
    // stretch.
    painelForm->setFixedWidth(painelForm->sizeHint().width() + 12);
    stsFormLote->addWidget(painelForm);
    stsFormLote->addWidget(painelAjuda, 1);
}

// The field order used by Enter to move forward and by Esc to move back; ovtQtde is first.
QList<QWidget*> TfForm_Lote::campos() const {
    return {ovtQtde, ovtLote, ovtFabricacao, ovtVcto, ovtRegMS};
}

// Fills the list, the totals and the description, and proposes a registration only when the field
// is empty. Alterado is cleared after this setup so that filling the form is not taken as a user
// change; the rules then get today's date from H_D_S for the logged branch.
void TfForm_Lote::FormShow() {
    ShowLotes();
    lblDescricao->setText(regras_.Param().Descricao);
    if (ovtRegMS->text().isEmpty()) ovtRegMS->setText(regras_.RegMS(QString()));
    Atualiza_CorRegMS();
    Foca_Controle(ovtQtde);
    regras_.Alterado = false;
    regras_.SetHoje(H_D_S(1, ParametrosHost::FilialLogada(), 0).date());
}

// Both date texts go through PrimeiroDoMes and the quantity is truncated to an integer;
// Criar_DesdobramentoLote passes this row to Validate_Desdobramento.
TReg_Item_FormLote TfForm_Lote::LinhaEntrada() const {
    return {ovtLote->text(), RegrasFormLote::PrimeiroDoMes(ovtFabricacao->text()),
            RegrasFormLote::PrimeiroDoMes(ovtVcto->text()),
            static_cast<std::int32_t>(ovtQtde->Value().truncToInteger()), ovtRegMS->text()};
}

std::int32_t TfForm_Lote::ShowLotes() {
    // The list is rebuilt from the rules each time, so row i always matches regras_.Lotes()[i],
    // which EscolherLinha and Del rely on. The sum is returned so that AdicionarLinha can compare
    // it with Param().Quantidade.
    ViewLotes->clear();
    for (const TReg_Item_FormLote& l : regras_.Lotes()) {
        auto* it = new QTreeWidgetItem(
            ViewLotes, {QString(), QString::number(l.Quantidade), l.Lote,
                        RegrasFormLote::MesAno(l.Fabricacao), RegrasFormLote::MesAno(l.Vencimento), l.RegMS});
        for (int c : {1, 3, 4}) it->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    const std::int32_t soma = regras_.Soma();
    lblSomaQtd->setText(QStringLiteral("Quantidade ") + QString::number(soma));
    lblQtdeAInformar->setVisible(regras_.Param().MostraDiferenca);
    const QString dif = regras_.TextoDiferenca();
    lblQtdeAInformar->setText(dif);
    // Blue only when the rules' difference text is exactly "OK"; any other text is red.
    lblQtdeAInformar->setStyleSheet(dif == QLatin1String("OK") ? QStringLiteral("color: blue")
                                                               : QStringLiteral("color: red"));
    // F4 is shown only when saving is allowed, matching the F4 check in eventFilter.
    painelAjuda->setText(regras_.Param().PermiteGravar
                             ? QStringLiteral("F4-Gravar  F5-Habilita Edição  DEL-Remove Item")
                             : QStringLiteral("F5-Habilita Edição  DEL-Remove Item"));
    return soma;
}

void TfForm_Lote::Atualiza_CorRegMS() {
    // An exact comparison with no trimming: blue when the typed registration equals the note's,
    // red otherwise.
    const bool igual = ovtRegMS->text() == regras_.Param().RegMS_NFe;
    lblRegMS_NFe->setStyleSheet(igual ? QStringLiteral("color: blue") : QStringLiteral("color: red"));
}

QWidget* TfForm_Lote::Get_UltimoCampo() const {
    // Scans from the last field backwards and returns the first one that can take input. With
    // ovtRegMS and ovtVcto read-only, for example, ovtFabricacao is the last; ovtQtde is the
    // fallback.
    for (QLineEdit* e : {static_cast<QLineEdit*>(ovtRegMS), ovtVcto, ovtFabricacao, ovtLote,
                         static_cast<QLineEdit*>(ovtQtde)}) {
        if (!e->isReadOnly() && e->isVisible() && e->isEnabled() && e->focusPolicy() != Qt::NoFocus) return e;
    }
    return ovtQtde;
}

void TfForm_Lote::Foca(CampoFormLote campo) {
    // Maps the field reported by ValidaDatas to its edit; any other value focuses the quantity.
    switch (campo) {
        case CampoFormLote::Lote:
            Foca_Controle(ovtLote);
            break;
        case CampoFormLote::Fabricacao:
            Foca_Controle(ovtFabricacao);
            break;
        case CampoFormLote::Vencimento:
            Foca_Controle(ovtVcto);
            break;
        case CampoFormLote::RegMS:
            Foca_Controle(ovtRegMS);
            break;
        default:
            Foca_Controle(ovtQtde);
            break;
    }
}

void TfForm_Lote::Encerrar() {
    // With saving allowed, the question is asked only if something changed, and an unchanged form
    // closes with Salvar true; without permission Salvar is always false. The result is Accepted
    // either way.
    if (regras_.Param().PermiteGravar)
        regras_.Salvar = regras_.Alterado ? Pergunta(QStringLiteral("Deseja salvar as informações?"),
                                                     QStringLiteral("Salvar"), true) == 'S'
                                          : true;
    else
        regras_.Salvar = false;
    done(QDialog::Accepted);
}

bool TfForm_Lote::QuantidadeEditadaRecusada() {
    // Applies only in edit-only mode: there the quantity must stay equal to Param().Quantidade. A
    // different value is warned about, restored and refocused, and true tells the caller to stop.
    if (!regras_.SomenteEdicao() || ovtQtde->Value().truncToInteger() == regras_.Param().Quantidade)
        return false;
    Mensagem(0, QStringLiteral("A quantidade não pode ser editada."), kIconeAvisoLote, 0);
    ovtQtde->SetValue(Currency::fromInteger(regras_.Param().Quantidade));
    Foca_Controle(ovtQtde);
    return true;
}

void TfForm_Lote::BuscaRegMS() {
    ovtRegMS->setText(regras_.RegMS(ovtLote->text()));
    Atualiza_CorRegMS();
}

bool TfForm_Lote::ovtLoteKeyPress(QWidget* campo) {
    // Looks up the registration of the typed lot, except when Enter is on the registration field,
    // when the lot is empty, or in edit-only mode.
    if (campo != ovtRegMS && !ovtLote->text().isEmpty() && !regras_.SomenteEdicao()) BuscaRegMS();
    if (campo == ovtQtde) {
        // A quantity of zero or less followed by Enter closes the form through Encerrar.
        if (ovtQtde->Value().truncToInteger() <= 0) {
            Encerrar();
            return true;
        }
        if (QuantidadeEditadaRecusada()) return true;
    }
    if (campo == ovtRegMS) Habilita_Controle(ovtRegMS, true);
    // Enter moves to the next editable field after the current one. It adds the line when the
    // current field is the last editable one, is the registration field, or only read-only fields
    // follow. True consumes the key in every case.
    if (campo != Get_UltimoCampo() && campo != ovtRegMS) {
        const QList<QWidget*> lista = campos();
        for (int i = lista.indexOf(campo) + 1; i < lista.size(); ++i) {
            auto* e = static_cast<QLineEdit*>(lista[i]);
            if (!e->isReadOnly()) {
                Foca_Controle(e);
                return true;
            }
        }
    }
    AdicionarLinha();
    return true;
}

void TfForm_Lote::AdicionarLinha() {
    // Checks run in order: the quantity rule, the dates (focusing the field the rules name), then
    // the add (focusing the lot). The entry is cleared only after all of them pass.
    if (QuantidadeEditadaRecusada()) return;
    QDate fab, venc;
    const ResultadoEntrada r =
        regras_.ValidaDatas(ovtLote->text(), ovtFabricacao->text(), ovtVcto->text(), fab, venc);
    if (!r.status.isEmpty()) {
        // kNoMsg refuses without a message; only the focus moves.
        if (r.status != Status::kNoMsg) Mensagem(0, r.status, kIconeAvisoLote, 0);
        Foca(r.campo);
        return;
    }
    QString status;
    regras_.AddLoteToForm(ovtLote->text(), static_cast<std::int32_t>(ovtQtde->Value().truncToInteger()),
                          ovtRegMS->text(), status, false, ViewLotes->topLevelItemCount() == 0, venc, fab);
    if (!status.isEmpty()) {
        Mensagem(0, status, kIconeAvisoLote, 0);
        Foca_Controle(ovtLote);
        return;
    }
    // A non-empty validity text keeps the entry fields as they are; only the list is redrawn.
    if (regras_.VerificaValidade_NewLote(venc).size() > 0) {
        ShowLotes();
        return;
    }
    // With a note registration, the four fields are enabled again after each added line.
    if (!regras_.Param().RegMS_NFe.trimmed().isEmpty())
        for (QWidget* w : {static_cast<QWidget*>(ovtLote), static_cast<QWidget*>(ovtFabricacao),
                           static_cast<QWidget*>(ovtVcto), static_cast<QWidget*>(ovtRegMS)})
            Habilita_Controle(w, true);
    for (QLineEdit* e : {ovtLote, ovtFabricacao, ovtVcto, ovtRegMS}) e->clear();
    ovtQtde->SetValue(Currency());
    Foca_Controle(ovtQtde);
    regras_.Alterado = true;
    // Reaching the quantity asked for closes the dialog by itself with Salvar true; for example,
    // with 10 asked, lots of 6 then 4 close it after the second.
    if (ShowLotes() == regras_.Param().Quantidade) {
        regras_.Salvar = true;
        done(QDialog::Accepted);
    }
}

void TfForm_Lote::EscolherLinha() {
    // Gives -1 when there is no current row; otherwise the index matches Lotes() because ShowLotes
    // keeps the order.
    const int i = ViewLotes->indexOfTopLevelItem(ViewLotes->currentItem());
    if (i < 0) return;
    const TReg_Item_FormLote& l = regras_.Lotes()[static_cast<size_t>(i)];
    ovtLote->setText(l.Lote);
    ovtFabricacao->setText(RegrasFormLote::MesAno(l.Fabricacao));
    ovtVcto->setText(RegrasFormLote::MesAno(l.Vencimento));
    // When Incrementa holds, the quantity copied back is the row's plus 1.
    ovtQtde->SetValue(Currency::fromInteger(l.Quantidade + (regras_.Incrementa() ? 1 : 0)));
    ovtRegMS->setText(l.RegMS);
    Foca_Controle(ovtQtde);
    regras_.Alterado = true;
}

void TfForm_Lote::keyPressEvent(QKeyEvent* ev) {
    // QDialog would reject on Esc without setting Salvar, so the dialog itself ignores the key.
    if (ev->key() == Qt::Key_Escape) return;  // Esc is handled per field
    QDialog::keyPressEvent(ev);
}

bool TfForm_Lote::eventFilter(QObject* obj, QEvent* ev) {
    // Focus events are never consumed; they only restyle the field.
    if (ev->type() == QEvent::FocusIn || ev->type() == QEvent::FocusOut) {
        auto* e = qobject_cast<QLineEdit*>(obj);
        if (e && !e->isReadOnly()) {
            // Editable fields turn light yellow while focused.
            e->setStyleSheet(ev->type() == QEvent::FocusIn ? QStringLiteral("background-color: #FFFFB0")
                                                           : QString());
            // Leaving any editable field recolours the note line, so the colour follows the typed
            // registration.
            if (ev->type() == QEvent::FocusOut) Atualiza_CorRegMS();
        }
        return false;
    }
    if (ev->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(ev);
    auto* w = static_cast<QWidget*>(obj);
    try {
        // F4 and F5 act only without Shift, Ctrl or Alt.
        const bool semModificador =
            !(k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
        // Without permission to save, F4 is still consumed and does nothing.
        if (k->key() == Qt::Key_F4 && semModificador) {
            if (regras_.Param().PermiteGravar) {
                regras_.Salvar = true;
                done(QDialog::Accepted);
            }
            return true;
        }
        if (k->key() == Qt::Key_F5 && semModificador) {
            // F5 passes false for the registration field, and also for the lot and both dates when
            // the note has a registration.
            Habilita_Controle(ovtRegMS, false);
            if (!regras_.Param().RegMS_NFe.trimmed().isEmpty())
                for (QWidget* c : {static_cast<QWidget*>(ovtLote), static_cast<QWidget*>(ovtFabricacao),
                                   static_cast<QWidget*>(ovtVcto)})
                    Habilita_Controle(c, false);
            return true;
        }
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // In the list, Enter copies the row into the fields, Esc returns to the quantity, and Del
        // removes the current row from the rules. Del passes -1 when no row is current. Any other
        // key is left to the list.
        if (w == ViewLotes) {
            if (enter)
                EscolherLinha();
            else if (k->key() == Qt::Key_Escape)
                Foca_Controle(ovtQtde);
            else if (k->key() == Qt::Key_Delete) {
                regras_.Remover(ViewLotes->indexOfTopLevelItem(ViewLotes->currentItem()));
                ShowLotes();
                regras_.Alterado = true;
            } else
                return false;
            return true;
        }
        // Enter in any of the five fields goes to ovtLoteKeyPress.
        if (enter) return ovtLoteKeyPress(w);
        if (k->key() == Qt::Key_Escape) {
            if (w == ovtQtde) {
                // Esc on the quantity closes as Rejected. The question is asked only when saving
                // is allowed and something changed, and Salvar is true only on 'S'.
                regras_.Salvar = regras_.Param().PermiteGravar && regras_.Alterado &&
                                 Pergunta(QStringLiteral("Deseja salvar as informações?"),
                                          QStringLiteral("Salvar"), true) == 'S';
                done(QDialog::Rejected);
            } else {
                const QList<QWidget*> lista = campos();
                // Moves one field back, and max keeps index 0 in place: Esc on ovtLote (index 1)
                // goes to ovtQtde (index 0), and Esc on ovtQtde never reaches here.
                Foca_Controle(lista[std::max(0, static_cast<int>(lista.indexOf(w)) - 1)]);
            }
            return true;
        }
        // Down from the quantity enters the list, selecting the first row when none is current.
        if (k->key() == Qt::Key_Down && w == ovtQtde && ViewLotes->topLevelItemCount() > 0) {
            if (!ViewLotes->currentItem()) ViewLotes->setCurrentItem(ViewLotes->topLevelItem(0));
            ViewLotes->currentItem()->setSelected(true);
            ViewLotes->setFocus();
            return true;
        }
    } catch (const std::exception& e) {
        // The error is reported with the field's name plus "KeyPress", and the key is consumed.
        Mostra_Erro(objectName(), QString::fromUtf8(e.what()), w->objectName() + QStringLiteral("KeyPress"),
                    e);
        return true;
    }
    return false;
}

void Criar_DesdobramentoLote(const TReg_Param_FormLote& param, std::vector<TReg_Lote_FormLote>& lista,
                             bool verificaValidade, QString& status) {
    // The status starts as the default error, so an exception leaves it set, and the list starts
    // empty. In validation-only mode no dialog is shown: the informed expiry, moved to the first
    // of its month, is checked, and a failure returns early. Otherwise the dialog runs modally.
    // Either way Validate_Desdobramento builds the list from the lots and the typed row.
    status = Status::kErroDefault;
    lista.clear();
    try {
        RegrasFormLote regras(param, verificaValidade);
        TfForm_Lote form(regras);
        if (regras.SomenteValidacao()) {
            const QDate v = param.VencimentoInformado.date();
            status = regras.VerificaValidade_NewLote(QDate(v.year(), v.month(), 1));
            if (!status.isEmpty()) return;
        } else {
            form.FormShow();
            form.exec();
        }
        regras.Validate_Desdobramento(lista, status, form.LinhaEntrada());
    } catch (const std::exception& e) {
        Mostra_Erro(QStringLiteral("fForm_Lote"), QString::fromUtf8(e.what()),
                    QStringLiteral("Criar_DesdobramentoLote"), e);
    }
}
