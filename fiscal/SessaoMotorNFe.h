#pragma once
// One session with a fiscal engine library (the NF-e engines and the NFC-e engines speak the same
// command text through the same two entries): loading a library file of the program folder, the
// configuration that must be accepted before any other command, the exchange with its trace file,
// and the status of a reply. Each driver owns one and gives it the texts that name it and the way it
// loads and configures its engine on demand.

#include <QString>
#include <QStringList>
#include <functional>

#include "fiscal/UtilNFe.h"
#include "framework/BibliotecaDinamica.h"

class TSessaoMotorNFe {
public:
    // What tells one driver's engine from the other's in messages and trace lines.
    struct TTextos {
        QString Classe;           // "TClass_NFe": messages "Erro em <Classe>.<method>..."
        QString Documento;        // "NF-e": "A biblioteca da <Documento> não respondeu..."
        QString Descricao;        // "Nota Fiscal Eletrônica": the missing-library message
        QString NenhumMotor;      // status of a configuration with no library loaded
        int CorteStatus = -1;     // characters of the engine's status kept (-1: all)
        bool MarcaEnvio = false;  // the sent line of the trace carries "(A)" too
    };
    // Where an exchange stands, for a driver that logs its exchanges.
    enum class TEtapa { Inicio, Pronto, Fim };
    struct TGanchos {
        // Loads the engine the configuration names, when none is held; status "" or why not.
        std::function<void(QString& status)> Carregar;
        // Sends the configuration to a loaded engine that has not accepted it yet.
        std::function<void(QString& status)> Configurar;
        std::function<void(TEtapa)> Registrar;
    };

    TSessaoMotorNFe(TTextos textos, bool trace, QString arquivoTrace);
    void Set_Ganchos(TGanchos ganchos) { ganchos_ = std::move(ganchos); }

    // Lets go of a library held, then loads `caminho`; `estreito` marks the single-byte text
    // engine. Status "" or the missing-file and load-failure messages.
    void Carregar(const QString& caminho, bool estreito, QString& status);
    void Descarregar();
    // The configuration command of a loaded engine; an engine that refuses it is let go, since it
    // would work with whatever it held before (another branch, environment or certificate).
    // Status as Ler_Status, or NenhumMotor when nothing is loaded.
    void Configurar(const TComandoNFe& comando, QString& status);

    // One exchange: loads and configures the engine first when needed (raising when it cannot),
    // then sends. The command is taken by value: it may be this session's own command text, which
    // the configuration sent on the way replaces.
    void QuorFormatTx(const QString comando, QString& resposta);
    // Sends the command and splits its reply; the command and reply are kept as the last ones.
    QStringList Executar(const TComandoNFe& comando);
    // The engine's status of a reply: "" success, else its text. An engine that crashed or was cut
    // off answers nothing or half a reply: never a success.
    QString Ler_Status(const QStringList& lista) const;

    // Clears `texto` and hands a reply of the engine back to it (its QuorDllStrFree); raises when
    // no engine with that entry is held, naming the single-byte routine when `estreito`.
    void Liberar(char* resposta, QString& texto, bool estreito) const;

    bool Carregada() const { return motor_.Carregada(); }
    bool Configurada() const { return configurada_; }
    bool Estreito() const { return estreito_; }
    const QString& Caminho() const { return caminho_; }
    const QString& Comando() const { return comando_; }
    const QString& UltimaResposta() const { return ultimaResposta_; }
    const QString& ArquivoTrace() const { return arquivoTrace_; }
    const QStringList& LinhasTrace() const { return linhasTrace_; }

private:
    // The raw exchange with the loaded engine, traced when asked.
    void Trocar(const QString& comando, QString& resposta);
    void Registrar(TEtapa etapa) const;

    TTextos textos_;
    TGanchos ganchos_;
    TBibliotecaDinamica motor_;
    QString caminho_;
    bool configurada_ = false;
    bool estreito_ = false;
    bool trace_ = false;
    QStringList linhasTrace_;
    QString arquivoTrace_;
    QString comando_;
    QString nomeComando_;
    QString ultimaResposta_;
};
