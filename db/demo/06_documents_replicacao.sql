-- The chain's replication queue: a database of its own on the same server, where a posting leaves
-- the statements the replicas must run too (a table created on the fly, the foreign-key switch of
-- an entry note whose type an NF-e transfer changes). It outlives the demo database.
create database if not exists replic;
create table if not exists replic.querygerada (
  qry_id int not null default 0,
  qry_fg varchar(10),
  qry_query text,
  qry_data datetime,
  qry_situacao int,
  qry_status char(1)
) engine=InnoDB;
