/*
 * Implements a picture button whose face comes from bitmap files chosen by its type. Each
 * TMMButtonType has a name in kNomes. That name minus its prefix, lower-cased, or an exception
 * from a short list, is the radical of three files: "b" for normal, "a" for the highlight under
 * the mouse and "d" for disabled. paintEvent draws the picture PicAtual picks by state, or a
 * bevelled face with the caption when there is no picture. Mouse events track hover and press, and
 * OnClick is emitted only for a release inside the widget.
 */
#include "controls/ui/MMButton.h"

#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <array>

#include "controls/Icones.h"

namespace {

// The table is indexed by the type value, so entry n is the name of type n. Its size is
// kTMMButtonTypes, and the names feed MMButtonType_Nome and, through it, the file radicals.
const std::array<const char*, kTMMButtonTypes> kNomes = {"btNulo",
                                                         "btNovo_N",
                                                         "btGravar_G",
                                                         "btExcluir_E",
                                                         "btFechar_F",
                                                         "btFicha_I",
                                                         "btProcessar_P",
                                                         "btFecharg_H",
                                                         "btImprimirg_M",
                                                         "btImprimir_I",
                                                         "btOpcoes_O",
                                                         "btFecharp_H",
                                                         "btProcurarp_P",
                                                         "btExcluirp_E",
                                                         "btBaixarp_B",
                                                         "btOK_O",
                                                         "btImprimirg_I",
                                                         "btFecharg_F",
                                                         "btVideog_V",
                                                         "btprocurarG_P",
                                                         "btNovoLctoG_N",
                                                         "btPagamentosG_T",
                                                         "btEstornarG_E",
                                                         "btAlteracaoG_A",
                                                         "btFecharGG_F",
                                                         "btGerar_G",
                                                         "btAtualizar_T",
                                                         "btPgtoTotal_T",
                                                         "btPgtoParcial_M",
                                                         "btEstatistica_T",
                                                         "btProdutos_R",
                                                         "btGerarArq_G",
                                                         "btConsultaNF_N",
                                                         "btCompras_M",
                                                         "btEntregas_G",
                                                         "btClientes_C",
                                                         "btTitulos_T",
                                                         "btProdutos_P",
                                                         "btFecharVDA_F",
                                                         "btNovoG_N",
                                                         "btGravarG_G",
                                                         "btFornecedor_D",
                                                         "btTitulosP_T",
                                                         "btConsultas_C",
                                                         "btCupom_M",
                                                         "btEspelho_E",
                                                         "btCancelar_C",
                                                         "btConsultaNF_C",
                                                         "btSalvar_S",
                                                         "btConfigurar_U",
                                                         "btVoltar_V",
                                                         "btAvancar_A",
                                                         "btFecharp_F",
                                                         "btEcfRede_E",
                                                         "btProcessarChip_P",
                                                         "btOKP_O",
                                                         "btAbrir_A",
                                                         "btCompensar_m",
                                                         "btSelecionar_S",
                                                         "btConfirmar_C",
                                                         "btApagarselec_A",
                                                         "btEntregue_E",
                                                         "btBaixar_B",
                                                         "btCupomg_M",
                                                         "btCaixa_X",
                                                         "btCompras_C",
                                                         "btPerdas_d",
                                                         "btPremios_r",
                                                         "btNovo_Vda",
                                                         "btProcurar_Vda",
                                                         "btImprimir_Vda",
                                                         "btProduto_Est_Vda",
                                                         "btCalculadora_Vda",
                                                         "btAutorizada_Vda",
                                                         "btFalteiro_Vda",
                                                         "btTrocar_Cnv_T",
                                                         "btSalvarp_S",
                                                         "btConexao_C",
                                                         "btECF_Vda",
                                                         "btCopia_Vda",
                                                         "btReparcelarG_R",
                                                         "btZerar_Z",
                                                         "btEstornarp_T",
                                                         "btVerificar_Razao_V",
                                                         "btConfronto_C",
                                                         "btNaoDigitados_N",
                                                         "btZerar_Vencidas_Z",
                                                         "btPalm_p",
                                                         "btProcessarg_p",
                                                         "btAAliberar_a",
                                                         "btimppre_i",
                                                         "btFicha_H",
                                                         "btagrupar_titulos_g",
                                                         "btRazao_Estoque_R",
                                                         "btComissao_C",
                                                         "btNegociacao_C",
                                                         "btExportar_E",
                                                         "btPadrao_P",
                                                         "btImprimirp_I"};

}  // namespace

QString MMButtonType_Nome(TMMButtonType tipo) {
    // A value at or past kTMMButtonTypes gives an empty name instead of reading beyond the table.
    return tipo < kTMMButtonTypes ? QString::fromLatin1(kNomes[tipo]) : QString();
}

QString MMButtonType_Radical(TMMButtonType tipo) {
    // These types use file names that do not follow their enum names; for example btNovo_Vda uses
    // "nova_vda", not "novo_vda".
    switch (tipo) {
        case btNulo:
            return QString();
        case btNovo_Vda:
            return QStringLiteral("nova_vda");
        case btProduto_Est_Vda:
            return QStringLiteral("produtos_est_vda");
        case btConfronto_C:
            return QStringLiteral("confrontar_c");
        case btAAliberar_a:
            return QStringLiteral("aliberar_a");
        case btRazao_Estoque_R:
            return QStringLiteral("razao_r");
        default:
            // Drops the two-letter prefix "bt" and lower-cases the rest: btGravar_G gives
            // "gravar_g".
            return MMButtonType_Nome(tipo).mid(2).toLower();
    }
}

TMMButton::TMMButton(QWidget* parent) : QWidget(parent) {
    // The button never takes focus. WA_Hover makes Qt repaint when the mouse enters or leaves, and
    // 30×30 is the size until a normal picture sets its own.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    resize(30, 30);
}

void TMMButton::SetMMButtonType(TMMButtonType tipo) {
    tipo_ = tipo;
    const QString radical = MMButtonType_Radical(tipo);
    // For btGravar_G the three names are "bgravar_g.bmp", "agravar_g.bmp" and "dgravar_g.bmp",
    // each passed through Arquivo_Icone.
    const QString b = Arquivo_Icone(QStringLiteral("b") + radical + QStringLiteral(".bmp"));
    const QString a = Arquivo_Icone(QStringLiteral("a") + radical + QStringLiteral(".bmp"));
    const QString d = Arquivo_Icone(QStringLiteral("d") + radical + QStringLiteral(".bmp"));
    // An empty path from Arquivo_Icone leaves that picture as it was.
    if (!b.isEmpty()) SetPicNormal(QPixmap(b));
    if (!a.isEmpty()) SetPicHiLight(QPixmap(a));
    if (!d.isEmpty()) SetPicDisabled(QPixmap(d));
    // Repainting here shows the new type even when none of the three setters ran.
    update();
}

void TMMButton::SetPicNormal(const QPixmap& p) {
    normal_ = p;
    // The widget takes the size of its normal picture; a null picture leaves the size alone.
    if (!p.isNull()) resize(p.size());
    update();
}

void TMMButton::SetCaption(const QString& legenda) {
    legenda_ = legenda;
    update();
}

const QPixmap& TMMButton::PicAtual() const {
    // Disabled wins over hover, and pressing does not change the picture, only the fallback bevel.
    // A missing disabled or highlight picture falls back to the normal one, which may itself be
    // null.
    const QPixmap& escolhida = !isEnabled() ? desabilitado_ : dentro_ ? realce_ : normal_;
    return escolhida.isNull() ? normal_ : escolhida;
}

void TMMButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPixmap& pic = PicAtual();
    if (!pic.isNull()) {
        // The picture is drawn from the top-left corner and clipped to the widget's size, so a
        // larger picture is cut, not scaled.
        p.drawPixmap(QPoint(0, 0), pic, QRect(QPoint(0, 0), size()));
        return;
    }
    // No picture on disk: a plain face with the caption keeps the button usable.
    const QPalette& pal = palette();
    // Hovering over an enabled button lightens the face.
    p.fillRect(rect(), dentro_ && isEnabled() ? pal.color(QPalette::Midlight) : pal.color(QPalette::Button));
    // Light top and left edges over dark bottom and right edges look raised; while the button is
    // pressed with the mouse inside, they swap and the face looks sunk.
    p.setPen(pressionado_ && dentro_ ? pal.color(QPalette::Dark) : pal.color(QPalette::Light));
    p.drawLine(0, 0, width() - 1, 0);
    p.drawLine(0, 0, 0, height() - 1);
    p.setPen(pressionado_ && dentro_ ? pal.color(QPalette::Light) : pal.color(QPalette::Dark));
    p.drawLine(width() - 1, 0, width() - 1, height() - 1);
    p.drawLine(0, height() - 1, width() - 1, height() - 1);
    p.setPen(isEnabled() ? pal.color(QPalette::ButtonText)
                         : pal.color(QPalette::Disabled, QPalette::ButtonText));
    QString texto = legenda_;
    // Every '&' is removed before drawing: "&Gravar" shows as "Gravar".
    texto.remove(QLatin1Char('&'));
    // The caption is centred in the whole widget rectangle, with no wrapping.
    p.drawText(rect(), Qt::AlignCenter, texto);
}

void TMMButton::mousePressEvent(QMouseEvent* ev) {
    // Any mouse button presses it, since the button is not checked.
    pressionado_ = true;
    update();
    QWidget::mousePressEvent(ev);
}

void TMMButton::mouseReleaseEvent(QMouseEvent* ev) {
    // The flag is cleared before the inside test, so an outside release also ends the pressed
    // look.
    pressionado_ = false;
    const QPoint p = ev->position().toPoint();
    // Releasing outside the widget, after dragging off it, cancels the click.
    if (p.x() >= 0 && p.x() < width() && p.y() >= 0 && p.y() < height()) {
        // repaint is synchronous, so the released face is on screen before OnClick handlers run.
        repaint();
        emit OnClick();
    }
    QWidget::mouseReleaseEvent(ev);
}

void TMMButton::enterEvent(QEnterEvent* ev) {
    dentro_ = true;
    // Repaints only when hover may change the face: when there is a highlight picture, while
    // pressed (the bevel depends on being inside), or when there is no normal picture (the
    // fallback face).
    if (!realce_.isNull() || pressionado_ || normal_.isNull()) update();
    QWidget::enterEvent(ev);
}

void TMMButton::leaveEvent(QEvent* ev) {
    dentro_ = false;
    // This is the same test as in enterEvent, so leaving repaints exactly when entering did.
    if (!realce_.isNull() || pressionado_ || normal_.isNull()) update();
    QWidget::leaveEvent(ev);
}

void TMMButton::changeEvent(QEvent* ev) {
    // PicAtual picks the disabled picture, and the fallback face a dimmer caption, by isEnabled,
    // so the face must be redrawn.
    if (ev->type() == QEvent::EnabledChange) update();
    QWidget::changeEvent(ev);
}
