#pragma once
// The FullPoints programme's queue: a posted note goes into fullpoints_enviar, from which another
// program sends it to the programme. The controller owns every note handed to it.

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

// One note to send.
class TFullPoints {
public:
    std::int32_t Filial = 0;
    std::int32_t Nota = 0;
    std::int32_t Tipo = 0;  // stored type code of the note's operation kind
    QString Serie;
    std::uint8_t TipoEnvio = 0;
    // Kept for the programme's record; this module leaves them empty.
    QString Reservado1;
    std::uint8_t Reservado2 = 0;
    QString Reservado3;
};

class TFullPointsDAO {
public:
    explicit TFullPointsDAO(int canal) : canal_(canal) {}
    // Queues the note with status 1; a note already queued is queued again (status 1, no send id)
    // and keeps its other columns.
    void InsertNew(const TFullPoints& nota);
    const QString& UltimoSQL() const { return sql_; }

private:
    int canal_;
    QString sql_;
};

class TFullPointsCTRL {
public:
    explicit TFullPointsCTRL(int canal);
    ~TFullPointsCTRL();
    TFullPointsCTRL(const TFullPointsCTRL&) = delete;
    TFullPointsCTRL& operator=(const TFullPointsCTRL&) = delete;

    // Queues the note and takes it over (once, however often it is handed in).
    void InsertNew(TFullPoints* nota);
    int QtdePossuidos() const { return static_cast<int>(possuidos_.size()); }

private:
    void AddToGarbageCollector(TFullPoints* nota);
    std::unique_ptr<TFullPointsDAO> dao_;
    std::vector<std::unique_ptr<TFullPoints>> possuidos_;
};

// Envio kind of a note the transfer module queues.
inline constexpr std::uint8_t kFullPointsEnvioNota = 3;
