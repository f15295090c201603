#pragma once
// Raw print jobs and the print switches of "sistema.ini". The raw job of the process goes to a
// CUPS queue as one job of the type "raw" (the queue passes the bytes to the printer as they
// are), opened by the first page printed through the spooler and closed when the report ends;
// a job on a queue of another computer serves the shared printers ("\\SERVIDOR\FILA").

#include <QByteArray>
#include <QString>

using http_t = struct _http_s;

// One raw job on a CUPS queue.
class TTrabalhoCUPS {
public:
    TTrabalhoCUPS() = default;
    ~TTrabalhoCUPS();
    TTrabalhoCUPS(const TTrabalhoCUPS&) = delete;
    TTrabalhoCUPS& operator=(const TTrabalhoCUPS&) = delete;

    // `servidor` empty: this desk's CUPS server.
    bool Abrir(const QString& servidor, const QString& fila, const QString& titulo);
    bool Escrever(const QByteArray& dados);
    // Ends the job; true when the server took it.
    bool Fechar();
    bool Aberto() const { return job_ > 0; }
    // The last failure, for messages.
    const QString& Erro() const { return erro_; }

private:
    void cancelar();

    http_t* http_ = nullptr;
    bool conexaoPropria_ = false;
    int job_ = 0;
    QByteArray fila_;
    QString erro_;
};

// True when "sistema.ini" [Configuracao_Sistema] "Impressao_Direta_Rel" is exactly "SIM"; a
// missing or empty value is written back as "NAO".
bool Impressao_Direta();
// "sistema.ini" [Configuracao_Sistema] "Porta_Local"; a missing or empty value is written back
// as "LPT1" and given.
QString Get_PortaLocal();
// A share of this very computer ("\\ESTE\FILA") is its local port; any other text is kept.
QString Resolve_PortaCompartilhada(const QString& porta);

// The raw job of the process: printer (CUPS queue), output (the port text) and title.
void Define_TrabalhoRaw(const QString& impressora, const QString& saida, const QString& titulo);
// Line mode 0: lines end with a line feed; 1: with a line feed and a carriage return.
bool Abre_ImpressoraRaw(int modoLinha, const QString& ajusteImpressora);
bool Fecha_ImpressoraRaw();
// Bytes written: all of them, or 0 when no page is open.
int Escreve_ImpressoraRaw(const QByteArray& dados);
// Windows-1252 bytes of the text.
bool Escreve_TextoRaw(const QString& texto);
bool Escreve_LinhaRaw(const QString& texto);
// 0 closed, 1 printer open, 2 document started, 3 page started.
int Estado_ImpressoraRaw();
QString Impressora_Raw();
QString Erro_ImpressoraRaw();
// The default printer as the printer name of the raw job; false when there is none.
bool Le_ImpressoraPadrao();
// The text before the first "," with the blanks on its left removed.
QString Primeiro_Item_Virgula(const QString& texto);
