/* A session manager of the X Session Management Protocol just large enough to end a session:
 * it listens, prints its SESSION_MANAGER address, takes one client, and on a line of standard
 * input sends it "save" (a save before a shutdown: SaveYourself with shutdown set) or "die".
 * It prints "registered", "save-done" and "closed" as the client gets there. */
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* The main loop polls standard input, the listening sockets and the client's connection in one
   thread. Reading the connection runs the callbacks that NewClient installs, and these answer the
   client's requests at once and report its progress through Say. `client` is set when the session
   protocol starts on a connection, `connection` once the ICE handshake is accepted. Both go back
   to NULL when the client closes or its connection fails, so later commands find nobody to send
   to. */
static SmsConn client;
static IceConn connection;

static void Say(const char* what) {
  printf("%s\n", what);
  /* Output to a pipe is block-buffered, so without the flush a waiting reader would not see the
     line yet. */
  fflush(stdout);
}

static Status RegisterClient(SmsConn c, SmPointer data, char* previous) {
  (void)data;
  /* The callback owns `previous`, which is NULL for a client that names no earlier session. Either
     way the client gets a new ID. */
  free(previous);
  char* id = SmsGenerateClientID(c);
  SmsRegisterClientReply(c, id);
  free(id);
  Say("registered");
  return 1;
}

static void InteractRequest(SmsConn c, SmPointer data, int type) {
  (void)data;
  (void)type;
  SmsInteract(c);
}

static void InteractDone(SmsConn c, SmPointer data, Bool cancel) {
  (void)c;
  (void)data;
  (void)cancel;
}

/* A save the client asks for starts nothing; saves begin only from the "save" command. */
static void SaveRequest(SmsConn c, SmPointer data, int type, Bool shutdown, int style, Bool fast, Bool global) {
  (void)c, (void)data, (void)type, (void)shutdown, (void)style, (void)fast, (void)global;
}

static void Phase2Request(SmsConn c, SmPointer data) {
  (void)data;
  /* Granted at once, as there are no other clients whose first phase must finish before. */
  SmsSaveYourselfPhase2(c);
}

static void SaveDone(SmsConn c, SmPointer data, Bool success) {
  (void)c;
  (void)data;
  Say(success ? "save-done" : "save-failed");
}

static void CloseConnection(SmsConn c, SmPointer data, int count, char** reasons) {
  (void)data;
  SmFreeReasons(count, reasons);
  /* Fetched before SmsCleanUp, which frees `c`. */
  IceConn ice = SmsGetIceConnection(c);
  SmsCleanUp(c);
  /* Without negotiation IceCloseConnection closes at once instead of first asking the peer. */
  IceSetShutdownNegotiation(ice, False);
  IceCloseConnection(ice);
  client = NULL;
  connection = NULL;
  Say("closed");
}

static void SetProperties(SmsConn c, SmPointer data, int count, SmProp** props) {
  (void)c;
  (void)data;
  /* The callback owns both the properties and their array; nothing is kept, which is why
     GetProperties returns none. */
  for (int i = 0; i < count; ++i) SmFreeProperty(props[i]);
  free(props);
}

static void DeleteProperties(SmsConn c, SmPointer data, int count, char** names) {
  (void)c;
  (void)data;
  for (int i = 0; i < count; ++i) free(names[i]);
  free(names);
}

static void GetProperties(SmsConn c, SmPointer data) {
  (void)data;
  SmsReturnProperties(c, 0, NULL);
}

static Status NewClient(SmsConn c, SmPointer data, unsigned long* mask, SmsCallbacks* callbacks, char** failure) {
  (void)data;
  (void)failure;
  client = c;
  memset(callbacks, 0, sizeof *callbacks);
  callbacks->register_client.callback = RegisterClient;
  callbacks->interact_request.callback = InteractRequest;
  callbacks->interact_done.callback = InteractDone;
  callbacks->save_yourself_request.callback = SaveRequest;
  callbacks->save_yourself_phase2_request.callback = Phase2Request;
  callbacks->save_yourself_done.callback = SaveDone;
  callbacks->close_connection.callback = CloseConnection;
  callbacks->set_properties.callback = SetProperties;
  callbacks->delete_properties.callback = DeleteProperties;
  callbacks->get_properties.callback = GetProperties;
  *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
          SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
          SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
          SmsGetPropertiesProcMask;
  /* Nonzero accepts the client; zero would refuse it and need a failure reason. */
  return 1;
}

/* Only a client on this machine, over its local socket. */
static Bool LocalHost(char* host) { return host && strncmp(host, "local/", 6) == 0; }

int main(void) {
  char error[256];
  if (!SmsInitialize("zumbrax-tests", "1", NewClient, NULL, LocalHost, sizeof error, error)) {
    fprintf(stderr, "SmsInitialize: %s\n", error);
    return 1;
  }
  int count = 0;
  IceListenObj* listeners = NULL;
  if (!IceListenForConnections(&count, &listeners, sizeof error, error)) {
    fprintf(stderr, "IceListenForConnections: %s\n", error);
    return 1;
  }
  /* ICE authenticates the connection itself apart from the session protocol, so the host check
     given to SmsInitialize is set here too. */
  for (int i = 0; i < count; ++i) IceSetHostBasedAuthProc(listeners[i], LocalHost);
  /* The address of the local socket alone. */
  for (int i = 0; i < count; ++i) {
    char* id = IceGetListenConnectionString(listeners[i]);
    if (strncmp(id, "local/", 6) == 0) printf("SESSION_MANAGER=%s\n", id);
    free(id);
  }
  fflush(stdout);

  for (;;) {
    struct pollfd fds[16];
    int n = 0;
    fds[n++] = (struct pollfd){STDIN_FILENO, POLLIN, 0};
    /* Stopping at 15 keeps the last of the 16 slots for the client: standard input, at most 14
       listeners, then the connection. */
    for (int i = 0; i < count && n < 15; ++i)
      fds[n++] = (struct pollfd){IceGetListenConnectionNumber(listeners[i]), POLLIN, 0};
    if (connection) fds[n++] = (struct pollfd){IceConnectionNumber(connection), POLLIN, 0};
    if (poll(fds, (nfds_t)n, -1) < 0) return 1;
    if (fds[0].revents) {
      char line[64];
      /* End of input ends the program. */
      if (!fgets(line, sizeof line, stdin)) return 0;
      if (client && strncmp(line, "save", 4) == 0) SmsSaveYourself(client, SmSaveBoth, True, SmInteractStyleAny, False);
      if (client && strncmp(line, "die", 3) == 0) SmsDie(client);
      /* ICE buffers outgoing messages, and poll would wait without sending them. */
      if (connection) IceFlush(connection);
    }
    for (int i = 1; i <= count && i < n; ++i) {
      if (!fds[i].revents) continue;
      IceAcceptStatus status;
      /* Slot 0 is standard input, so slot 1 belongs to listener 0. */
      IceConn accepted = IceAcceptConnection(listeners[i - 1], &status);
      if (!accepted) continue;
      IceConnectStatus state;
      while ((state = IceConnectionStatus(accepted)) == IceConnectPending) IceProcessMessages(accepted, NULL, NULL);
      if (state == IceConnectAccepted)
        connection = accepted;
      else
        IceCloseConnection(accepted);
    }
    /* A connection accepted just above was not in this round's poll; comparing descriptors keeps
       another slot's events from being taken for its own. */
    if (connection && fds[n - 1].revents && fds[n - 1].fd == IceConnectionNumber(connection)) {
      IceConn current = connection;
      /* CloseConnection may already have closed the connection during this call and cleared the
         global, so it is closed here only if still current. */
      if (IceProcessMessages(current, NULL, NULL) == IceProcessMessagesIOError && connection == current) {
        IceCloseConnection(current);
        connection = NULL;
        client = NULL;
        Say("closed");
      }
    }
  }
}
