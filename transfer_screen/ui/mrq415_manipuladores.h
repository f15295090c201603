#pragma once
// The small handlers of the form (mrq415_manipuladores.cpp): copies, discount, party edits typed
// anew, activation, the modality list, the knowledge-base label and the line of a re-emission.
#include <QString>
#include <functional>

class QCheckBox;
class QEvent;
class QObject;
class QWidget;
class TEstadoLancamento;
struct TControlesCabecalho;
struct TControlesPartes;
struct TControlesTotais;

class TManipuladoresTela {
public:
    using TEspera = std::function<void(bool, const QString&, const QString&)>;

    // `esperaAnterior` and `esperaRegistrada`: the form's, which gives the previous registration
    // back when it goes.
    TManipuladoresTela(QWidget& tela, TEstadoLancamento& estado, TControlesCabecalho& cabecalho,
                       TControlesPartes& paginas, TControlesTotais& totais, TEspera& esperaAnterior,
                       bool& esperaRegistrada)
        : tela_(tela),
          estado_(estado),
          cabecalho_(cabecalho),
          paginas_(paginas),
          totais_(totais),
          esperaAnterior_(esperaAnterior),
          esperaRegistrada_(esperaRegistrada) {}

    // Copies typed: the total the printing makes, when the total label is shown.
    void ovtViasImpressaoChange();
    // The focused check box is red, the others the colour of a button.
    void chSomarEnter(QCheckBox* caixa);
    void chSomarExit(QCheckBox* caixa);
    // A party edit typed anew no longer holds the party loaded: looked up again before use.
    void ovtMatriculaChange();
    // Net total = gross - discount.
    void ovtDescontoChange();
    void ovtFornecedorChange();
    // The "VexoShare" label: the knowledge base in the system's browser; underlined under the mouse.
    void lblVexoShareClick();
    void lblVexoShareMouseEnter();
    void lblVexoShareMouseLeave();
    // On activation: the fiscal-menu caption button (once), where the state demands it, with the
    // knowledge-base label beside it.
    void FormActivate();
    // The modality list opens wider than its box, so that the long names read whole.
    void BoxModalidadeFreteDropDown();
    // While the thermal printer is prepared (another terminal's lease included), the wait box the
    // screen shows for SEFAZ is shown; the previous registration comes back when the form goes.
    void Registrar_Espera();
    // The knowledge-base address: "EnderecoVexoShare" of "mrq415.ini" [Geral], else the maker's.
    QString EnderecoVexoShare() const;
    bool Filtro_Manipuladores(QObject* obj, QEvent* ev);

private:
    QWidget& tela_;
    TEstadoLancamento& estado_;
    TControlesCabecalho& cabecalho_;
    TControlesPartes& paginas_;
    TControlesTotais& totais_;
    TEspera& esperaAnterior_;
    bool& esperaRegistrada_;
};
