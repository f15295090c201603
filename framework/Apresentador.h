#pragma once
// What the engine's boxes and window checks need of the widgets, without naming them. The module's
// Qt implementation (controls/ui/ApresentadorQt.h) registers itself when the module is loaded, and
// a test program registers it at its start. A program without one has no widgets: the policy of
// boxes answers as unattended, no input is blocked and no window is open.

#include <QString>
#include <functional>

class QWidget;

class IApresentador {
public:
    virtual ~IApresentador() = default;

    // A widget application runs.
    virtual bool TemJanelas() const = 0;
    // ... and shows its windows to a user (not on the offscreen platform).
    virtual bool Interativo() const = 0;

    // The real boxes, application-modal over the active window; each returns when it is closed.
    // Icons by the host's codes (0 warning, 1 information, 2 error, -1 none); `nome` is the
    // box's object name.
    virtual void Mensagem(int icone, const QString& titulo, const QString& texto, const QString& nome) = 0;
    // True for yes.
    virtual bool Pergunta(const QString& titulo, const QString& texto, bool padraoSim) = 0;
    // A plain notice: the application's name as caption, no icon.
    virtual void Aviso(const QString& texto) = 0;
    virtual void Erro(const QString& titulo, const QString& texto) = 0;

    // Hands the modal box to `conduzir` once it is on screen (its own event loop runs then); a
    // box still open long after its driver finished is closed and reported to `falha`.
    virtual void Conduzir(std::function<void(QWidget*)> conduzir,
                          std::function<void(const QString&)> falha) = 0;

    // While blocked, keyboard and mouse input reaches only the current modal box.
    virtual void BloquearEntrada(bool bloquear) = 0;
    // Runs `f` and gives the keyboard focus back to the control that had it.
    virtual void PreservandoFoco(const std::function<void()>& f) = 0;
    // True when a visible top-level window of that class (its object name, else its class; both
    // in upper case) is open.
    virtual bool JanelaAberta(const QString& classe) const = 0;
};

// Null until one is registered; registering again replaces it (the caller keeps ownership).
IApresentador* Apresentador();
void Registrar_Apresentador(IApresentador* apresentador);
