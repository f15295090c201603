// The loss-reason page of the complementary-information dialog (option 20): the operator picks
// why an item of a losses note is lost; the answer is the reason's position in the fixed table,
// whatever reasons were offered.
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "controls/ui/UtilDLL_Janelas.h"
#include "framework/UtilDLL_Mensagem.h"
#include "payments/ui/uDesdobraAux.h"
#include "payments/ui/uDesdobraAux_p.h"

namespace {

struct TMotivo {
    const char* nome;
    bool marcado;  // offered also when only the marked reasons are ("Sim")
};

constexpr TMotivo kMotivos[] = {
    {"Furto / Roubo", true},
    {"Avaria", true},
    {"Vencimento", true},
    {"Apreensão / Recolhimento", true},
    {"Perda no Processo", true},
    {"Coleta para Controle de Qualidade", true},
    {"Perda de Exclusão da Portaria 344", true},
    {"Por Desvio de Qualidade", true},
    {"Outros", false},
    {"Recolhimento do Fabricante", true},
    {"Devolução ao Fornecedor/Distribuidora", true},
};

}  // namespace

namespace DesdobraAux {

QStringList MotivosPerda(bool somenteMarcados) {
    QStringList nomes;
    for (const TMotivo& m : kMotivos)
        if (m.marcado || !somenteMarcados) nomes << QString::fromUtf8(m.nome);
    return nomes;
}

int Posicao_MotivoPerda(const QString& nome) {
    for (int i = 0; i < static_cast<int>(std::size(kMotivos)); ++i)
        if (nome == QString::fromUtf8(kMotivos[i].nome)) return i;
    return -1;
}

}  // namespace DesdobraAux

namespace {
// Option 20: the reason of a loss, chosen in a list.
class TPaginaMotivoPerda : public TPaginaDesdobraAux {
public:
    using TPaginaDesdobraAux::TPaginaDesdobraAux;
    void Atualizar(int) override { Update_MotivoPerda(); }
    bool Tecla(QWidget* w, QKeyEvent* ev) override {
        return w == boxMotivoPerda_ && boxMotivoPerdaKeyPress(ev);
    }

private:
    QWidget* Montar() override { return MontaMotivoPerda(); }
    QWidget* MontaMotivoPerda();
    void Update_MotivoPerda();
    bool boxMotivoPerdaKeyPress(QKeyEvent* ev);

    QLabel *oviFundoMotivoPerda_ = nullptr, *lblMotivoPerda_Barra_ = nullptr,
           *lblMotivoPerda_Produto_ = nullptr;
    QLineEdit* ovtMotivoPerda_Qtde_ = nullptr;
    QComboBox* boxMotivoPerda_ = nullptr;
};
}  // namespace

QWidget* TPaginaMotivoPerda::MontaMotivoPerda() {
    using DesdobraAux::Rotulo;
    auto* p = new QWidget;
    oviFundoMotivoPerda_ = new QLabel(p);
    oviFundoMotivoPerda_->setObjectName(QStringLiteral("oviFundoMotivoPerda"));
    auto* titulo = Rotulo(p, "lblMotivoPerda_Titulo", QStringLiteral("Lançamento de Perdas"), 10, 8);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    titulo->setFont(f);
    titulo->adjustSize();
    Rotulo(p, "lblMotivoPerda_CaptionBarra", QStringLiteral("Código de Barras:"), 10, 52);
    lblMotivoPerda_Barra_ = Rotulo(p, "lblMotivoPerda_Barra", QString(), 130, 52);
    Rotulo(p, "lblMotivoPerda_CaptionProduto", QStringLiteral("Produto:"), 10, 76);
    lblMotivoPerda_Produto_ = Rotulo(p, "lblMotivoPerda_Produto", QString(), 130, 76);
    Rotulo(p, "lblMotivoPerda_CaptionQtde", QStringLiteral("Quantidade:"), 10, 104);
    ovtMotivoPerda_Qtde_ = DesdobraAux::Edit(p, "ovtMotivoPerda_Qtde", 130, 100, 80, 0);
    ovtMotivoPerda_Qtde_->setReadOnly(true);
    ovtMotivoPerda_Qtde_->setFocusPolicy(Qt::NoFocus);
    Rotulo(p, "lblMotivoPerda_Caption", QStringLiteral("Motivo da perda:"), 10, 140);
    boxMotivoPerda_ = new QComboBox(p);
    boxMotivoPerda_->setObjectName(QStringLiteral("boxMotivoPerda"));
    boxMotivoPerda_->setGeometry(10, 160, 300, 24);
    Rotulo(p, "lblMotivoPerda_Ajuda", QStringLiteral("<ENTER> confirma     <ESC> interrompe"), 10, 196);
    return p;
}

void TPaginaMotivoPerda::Update_MotivoPerda() {
    const TReg_DesdobraAux& e = estado_.Entrada;
    Form().setWindowTitle(QStringLiteral("Lançamento de Perdas"));
    lblMotivoPerda_Barra_->setText(e.Texto);
    lblMotivoPerda_Barra_->adjustSize();
    lblMotivoPerda_Produto_->setText(e.Campos[0]);
    lblMotivoPerda_Produto_->adjustSize();
    ovtMotivoPerda_Qtde_->setText(e.Campos[1]);
    Carrega_Fundo_Form(&Form(), oviFundoMotivoPerda_, 1, true);
    boxMotivoPerda_->clear();
    boxMotivoPerda_->addItems(DesdobraAux::MotivosPerda(e.Campos[2] == QLatin1String("Sim")));
    boxMotivoPerda_->setCurrentIndex(2);
    boxMotivoPerda_->setFocus();
}

bool TPaginaMotivoPerda::boxMotivoPerdaKeyPress(QKeyEvent* ev) {
    TReg_DesdobraAux& r = estado_.Resposta;
    if (ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Enter) {
        const int posicao = DesdobraAux::Posicao_MotivoPerda(boxMotivoPerda_->currentText());
        if (posicao >= 0) r.Texto = QString::number(posicao);
    } else if (ev->key() == Qt::Key_Escape) {
        r.Texto =
            QStringLiteral("Não foi possivel identificar o motivo da perda. O processo será interrompido!");
    } else {
        return false;
    }
    PedeFechamento();
    return true;
}

std::unique_ptr<TPaginaDesdobraAux> DesdobraAux::Nova_PaginaMotivoPerda(TfDesdobraAux& form) {
    return std::make_unique<TPaginaMotivoPerda>(form);
}
